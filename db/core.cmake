# The data file: record codec, index and record operations, CSV codec, and
# the NASA Glenn families fitted to records (db import-nasa).
pyroma_library(pyroma_db
  SOURCES thermo_record.cpp thermo_file.cpp record_species.cpp record_csv.cpp nasa_import.cpp
  DEPS pyroma_nasa pyroma_chem pyroma_core pyroma_platform)
pyroma_tests(db_tests
  SOURCES thermo_record_test.cpp thermo_file_test.cpp record_csv_test.cpp
  DEPS pyroma_db_testing pyroma_db pyroma_chem pyroma_core pyroma_platform)
pyroma_tests(nasa_import_tests
  SOURCES nasa_import_test.cpp
  DEPS pyroma_db pyroma_nasa pyroma_chem pyroma_core)
