# The data file: record codec, index and record operations, CSV codec.
pyroma_library(pyroma_db
  SOURCES thermo_record.cpp thermo_file.cpp record_species.cpp record_csv.cpp
  DEPS pyroma_chem pyroma_core pyroma_platform)
pyroma_tests(db_tests
  SOURCES thermo_record_test.cpp thermo_file_test.cpp record_csv_test.cpp
  DEPS pyroma_db pyroma_chem pyroma_core pyroma_platform)
