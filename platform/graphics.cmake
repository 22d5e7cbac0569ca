# The graphics layer: the raster, our 8x8 font, PNG files and the presenters
# (SDL2 window, sixel, character cells).
find_package(SDL2 REQUIRED)
find_package(PNG REQUIRED)
pyroma_library(pyroma_graphics
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/raster.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/font8x8.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/png_writer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter_sixel.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter_cells.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter_window.cpp
  DEPS pyroma_platform PNG::PNG)
if(TARGET SDL2::SDL2)
  target_link_libraries(pyroma_graphics PRIVATE SDL2::SDL2)
else()
  target_include_directories(pyroma_graphics PRIVATE ${SDL2_INCLUDE_DIRS})
  target_link_libraries(pyroma_graphics PRIVATE ${SDL2_LIBRARIES})
endif()
pyroma_tests(graphics_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/raster_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter_test.cpp
  DEPS pyroma_graphics)
if(TARGET graphics_tests)
  if(TARGET SDL2::SDL2)
    target_link_libraries(graphics_tests PRIVATE SDL2::SDL2)
  else()
    target_include_directories(graphics_tests PRIVATE ${SDL2_INCLUDE_DIRS})
    target_link_libraries(graphics_tests PRIVATE ${SDL2_LIBRARIES})
  endif()
endif()
