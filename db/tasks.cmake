# The database dialogs and the pure pieces under them.
# pyroma_db_text: collation, heap sort, list and listing texts (no screen, no files).
pyroma_library(pyroma_db_text SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/formula_sort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_listing.cpp
  DEPS pyroma_core)
pyroma_tests(db_text_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/formula_sort_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_listing_test.cpp
  DEPS pyroma_db_text)
