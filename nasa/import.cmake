# The fit of NASA Glenn families to the record form: a library of its own so
# that the reader stays free of the record file and the formula scanner.
pyroma_library(pyroma_nasa_import
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_import.cpp
  DEPS pyroma_nasa pyroma_db pyroma_chem pyroma_core)
pyroma_tests(nasa_import_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_import_test.cpp
  DEPS pyroma_nasa_import pyroma_nasa pyroma_db pyroma_chem pyroma_core)
