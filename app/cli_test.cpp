#include <gtest/gtest.h>

#include <sstream>

#include "app/cli.h"

namespace app {
namespace {

TEST(CommandLine, VersionExitsZero) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCommandLine({"pyroma", "--version"}, out, err), 0);
}

}  // namespace
}  // namespace app
