# The graphics layer: the raster, our 8x8 font, PNG files and the presenters
# (SDL2 window, sixel, character cells).
find_package(SDL2 REQUIRED)
find_package(PNG REQUIRED)
target_sources(pyroma_platform PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/raster.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/font8x8.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/png_writer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter_sixel.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter_cells.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter_window.cpp)
target_link_libraries(pyroma_platform PRIVATE PNG::PNG)
# SDL2 comes as an imported target or, from older packages, as variables.
function(pyroma_link_sdl2 target)
  if(TARGET SDL2::SDL2)
    target_link_libraries(${target} PRIVATE SDL2::SDL2)
  else()
    target_include_directories(${target} PRIVATE ${SDL2_INCLUDE_DIRS})
    target_link_libraries(${target} PRIVATE ${SDL2_LIBRARIES})
  endif()
endfunction()
pyroma_link_sdl2(pyroma_platform)
pyroma_tests(graphics_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/raster_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter_test.cpp
  DEPS pyroma_platform)
if(TARGET graphics_tests)
  pyroma_link_sdl2(graphics_tests)
endif()
