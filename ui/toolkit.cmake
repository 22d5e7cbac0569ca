# Windows, menus, key input, the entry-field editor and the line editor.
set(_ui ${CMAKE_CURRENT_LIST_DIR})
pyroma_library(pyroma_ui SOURCES ${_ui}/windows.cpp ${_ui}/menus.cpp ${_ui}/entry_field.cpp
               ${_ui}/line_input.cpp
               DEPS pyroma_platform pyroma_core)
pyroma_tests(ui_tests SOURCES ${_ui}/windows_test.cpp ${_ui}/menus_test.cpp
             ${_ui}/entry_field_test.cpp ${_ui}/line_input_test.cpp
             DEPS pyroma_ui pyroma_platform pyroma_core)
