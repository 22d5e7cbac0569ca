# Help screens: part of the ui library, with their own test binary.
target_sources(pyroma_ui PRIVATE help.cpp help_text.cpp)
pyroma_tests(help_tests SOURCES help_test.cpp DEPS pyroma_ui pyroma_platform pyroma_core)
