#include <gtest/gtest.h>

TEST(CommandLineBinary, Placeholder) { SUCCEED(); }
