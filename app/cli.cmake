# The command line for scripts (pyroma calc|series|weight|db), the starter
# data and the manual page that are installed with the program.
find_package(CLI11 CONFIG REQUIRED)
find_package(nlohmann_json REQUIRED)

pyroma_library(pyroma_cli
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli.cpp ${CMAKE_CURRENT_LIST_DIR}/cli_calc.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cli_batch.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cli_db.cpp ${CMAKE_CURRENT_LIST_DIR}/cli_output.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cli_plot.cpp
  DEPS pyroma_calc pyroma_chem pyroma_db pyroma_db_text pyroma_platform pyroma_core
       CLI11::CLI11 nlohmann_json::nlohmann_json)
target_compile_definitions(pyroma_cli PRIVATE PYROMA_VERSION="${PROJECT_VERSION}")
# The PNG of a series comes from the plot library once it is part of the build.
set(pyroma_cli_have_plot 0)
if(TARGET pyroma_plot AND EXISTS ${PROJECT_SOURCE_DIR}/plot/plot_png.h)
  set(pyroma_cli_have_plot 1)
  target_link_libraries(pyroma_cli PRIVATE pyroma_plot)
endif()
target_compile_definitions(pyroma_cli PRIVATE PYROMA_CLI_HAVE_PLOT=${pyroma_cli_have_plot})

pyroma_tests(cli_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli_test.cpp ${CMAKE_CURRENT_LIST_DIR}/cli_dialog_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cli_batch_test.cpp
  DEPS pyroma_cli pyroma_chem_tasks pyroma_calc_tasks)
target_compile_definitions(cli_tests PRIVATE
  PYROMA_CLI_TESTDATA="${CMAKE_CURRENT_LIST_DIR}/testdata")

if(TARGET pyroma)
  target_link_libraries(pyroma PRIVATE pyroma_cli)
  install(TARGETS pyroma)
  # The end-to-end tests run the real binary.
  pyroma_tests(cli_binary_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli_binary_test.cpp
    DEPS pyroma_platform)
  if(TARGET cli_binary_tests)
    target_compile_definitions(cli_binary_tests PRIVATE
      PYROMA_BINARY="$<TARGET_FILE:pyroma>"
      PYROMA_VERSION="${PROJECT_VERSION}"
      PYROMA_CLI_HAVE_PLOT=${pyroma_cli_have_plot}
      PYROMA_CLI_TESTDATA="${CMAKE_CURRENT_LIST_DIR}/testdata")
    add_dependencies(cli_binary_tests pyroma)
  endif()
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/thermo.csv DESTINATION share/pyroma)
install(FILES ${PROJECT_SOURCE_DIR}/docs/pyroma.1 DESTINATION share/man/man1)
