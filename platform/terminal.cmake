# The terminal back end (ncursesw) and the pure parts it is built on.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(NCURSESW IMPORTED_TARGET GLOBAL ncursesw)
endif()
# Linked in where the static libraries are installed: mapping two more shared
# libraries costs every command-line run more than the terminal code itself.
find_library(PYROMA_NCURSESW_STATIC NAMES libncursesw.a)
find_library(PYROMA_TINFO_STATIC NAMES libtinfo.a)
if(NCURSESW_FOUND AND PYROMA_STATIC_CURSES AND PYROMA_NCURSESW_STATIC)
  add_library(pyroma_curses INTERFACE)
  target_include_directories(pyroma_curses INTERFACE ${NCURSESW_INCLUDE_DIRS})
  target_compile_options(pyroma_curses INTERFACE ${NCURSESW_CFLAGS_OTHER})
  target_link_libraries(pyroma_curses INTERFACE ${PYROMA_NCURSESW_STATIC})
  if(PYROMA_TINFO_STATIC)
    target_link_libraries(pyroma_curses INTERFACE ${PYROMA_TINFO_STATIC})
  endif()
  target_link_libraries(pyroma_curses INTERFACE ${CMAKE_DL_LIBS})
  set(PYROMA_CURSES_LIB pyroma_curses)
elseif(NCURSESW_FOUND)
  set(PYROMA_CURSES_LIB PkgConfig::NCURSESW)
else()
  set(CURSES_NEED_WIDE TRUE)
  set(CURSES_NEED_NCURSES TRUE)
  find_package(Curses REQUIRED)
  add_library(pyroma_curses INTERFACE)
  target_include_directories(pyroma_curses INTERFACE ${CURSES_INCLUDE_DIRS})
  target_link_libraries(pyroma_curses INTERFACE ${CURSES_LIBRARIES})
  set(PYROMA_CURSES_LIB pyroma_curses)
endif()

set(_term_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/terminal.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cp437.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/key_translate.cpp)
target_sources(pyroma_platform PRIVATE ${_term_sources})
target_link_libraries(pyroma_platform PRIVATE ${PYROMA_CURSES_LIB})
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/terminal.cpp PROPERTIES
  COMPILE_DEFINITIONS "NCURSES_WIDECHAR=1;_XOPEN_SOURCE_EXTENDED=1")

pyroma_tests(terminal_tests SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/cp437_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/key_translate_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/terminal_notice_test.cpp
  DEPS pyroma_platform)
