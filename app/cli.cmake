# The command line for scripts (pyroma calc|series|weight|db), the starter
# data and the manual page that are installed with the program.
find_package(CLI11 CONFIG REQUIRED)
find_package(nlohmann_json REQUIRED)

target_sources(pyroma_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cli.cpp ${CMAKE_CURRENT_LIST_DIR}/cli_calc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cli_batch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cli_db.cpp ${CMAKE_CURRENT_LIST_DIR}/cli_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cli_plot.cpp ${CMAKE_CURRENT_LIST_DIR}/cli_nasa.cpp)
target_link_libraries(pyroma_app PRIVATE CLI11::CLI11 nlohmann_json::nlohmann_json)
target_compile_definitions(pyroma_app PRIVATE PYROMA_VERSION="${PROJECT_VERSION}"
  PYROMA_NASA_INSTALLED="${CMAKE_INSTALL_PREFIX}/share/pyroma/nasa-glenn/thermo.inp"
  PYROMA_NASA_SOURCE="${PROJECT_SOURCE_DIR}/data/nasa-glenn/thermo.inp")

pyroma_tests(cli_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli_test.cpp ${CMAKE_CURRENT_LIST_DIR}/cli_dialog_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cli_batch_test.cpp ${CMAKE_CURRENT_LIST_DIR}/cli_nasa_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/starter_data_test.cpp
  DEPS pyroma_calc_testing ${_app_deps})

# The end-to-end tests run the real binary.
pyroma_tests(cli_binary_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli_binary_test.cpp
  DEPS pyroma_platform)
if(TARGET cli_binary_tests)
  target_compile_definitions(cli_binary_tests PRIVATE
    PYROMA_BINARY="$<TARGET_FILE:pyroma>"
    PYROMA_NASA_SOURCE="${PROJECT_SOURCE_DIR}/data/nasa-glenn/thermo.inp"
    PYROMA_VERSION="${PROJECT_VERSION}")
  add_dependencies(cli_binary_tests pyroma)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/thermo.csv DESTINATION share/pyroma)
install(FILES ${PROJECT_SOURCE_DIR}/docs/pyroma.1 DESTINATION share/man/man1)
