# The pure pieces under the database dialogs: collation and heap sort, list
# and listing texts, the rewrite of the file in a new order.
set(_dbt ${CMAKE_CURRENT_LIST_DIR})
target_sources(pyroma_db PRIVATE ${_dbt}/formula_sort.cpp ${_dbt}/record_listing.cpp
               ${_dbt}/file_rewrite.cpp)

# Test helpers for files of records (those of the dialogs over them are in tasks/).
pyroma_test_support(pyroma_db_testing SOURCES ${_dbt}/db_test_util.cpp
                    DEPS pyroma_db pyroma_platform pyroma_core)
pyroma_tests(db_text_tests SOURCES ${_dbt}/formula_sort_test.cpp ${_dbt}/record_listing_test.cpp
             DEPS pyroma_db_testing pyroma_db pyroma_core pyroma_platform)
pyroma_tests(file_rewrite_tests SOURCES ${_dbt}/file_rewrite_test.cpp
             DEPS pyroma_db_testing pyroma_db pyroma_platform pyroma_core)
