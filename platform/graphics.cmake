# The graphics layer: the raster, our 8x8 font, PNG files and the presenters
# (SDL2 window, kitty graphics, sixel, character cells).  SDL2 is loaded at
# run time when a window opens: only its headers are needed here, and the
# program does not link it.
find_package(SDL2 REQUIRED)
find_package(PNG REQUIRED)
target_sources(pyroma_platform PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/raster.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/font8x8.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/png_writer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter_sixel.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter_kitty.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter_cells.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter_window.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/sdl_api.cpp)
# libpng likewise: loaded at the first picture, its headers only here.
target_include_directories(pyroma_platform PRIVATE
  $<TARGET_PROPERTY:PNG::PNG,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(pyroma_platform PRIVATE ${CMAKE_DL_LIBS})
# SDL2's headers come with an imported target or, from older packages, as variables.
function(pyroma_sdl2_headers target)
  if(TARGET SDL2::SDL2)
    target_include_directories(${target} SYSTEM PRIVATE
      $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>)
  else()
    target_include_directories(${target} SYSTEM PRIVATE ${SDL2_INCLUDE_DIRS})
  endif()
endfunction()
pyroma_sdl2_headers(pyroma_platform)
pyroma_tests(graphics_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/raster_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/presenter_test.cpp
  DEPS pyroma_platform)
if(TARGET graphics_tests)
  pyroma_sdl2_headers(graphics_tests)
endif()
