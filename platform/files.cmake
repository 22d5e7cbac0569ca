# The file layer (POSIX descriptors, atomic replace, fault injection for tests).
target_sources(pyroma_platform PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/file_io.cpp)
pyroma_tests(file_io_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/file_io_test.cpp DEPS pyroma_platform)
