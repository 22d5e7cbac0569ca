# The database dialogs and the pure pieces under them.
set(_dbt ${CMAKE_CURRENT_LIST_DIR})
# pyroma_db_text: collation, heap sort, list and listing texts (no screen, no files).
pyroma_library(pyroma_db_text SOURCES ${_dbt}/formula_sort.cpp ${_dbt}/record_listing.cpp
               DEPS pyroma_core)
pyroma_tests(db_text_tests SOURCES ${_dbt}/formula_sort_test.cpp ${_dbt}/record_listing_test.cpp
             DEPS pyroma_db_text)

pyroma_library(pyroma_db_tasks
  SOURCES ${_dbt}/file_rewrite.cpp ${_dbt}/printer_spool.cpp ${_dbt}/sort_task.cpp
          ${_dbt}/record_mask.cpp ${_dbt}/delete_task.cpp ${_dbt}/list_tasks.cpp
          ${_dbt}/print_task.cpp
  DEPS pyroma_db_text pyroma_db pyroma_chem_tasks pyroma_ui)
pyroma_tests(db_tasks_tests
  SOURCES ${_dbt}/db_tasks_test_util.cpp ${_dbt}/file_rewrite_test.cpp ${_dbt}/sort_task_test.cpp
          ${_dbt}/record_mask_test.cpp ${_dbt}/delete_task_test.cpp ${_dbt}/list_tasks_test.cpp
          ${_dbt}/print_task_test.cpp
  DEPS pyroma_db_tasks)
