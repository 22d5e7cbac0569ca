// Test helpers for the database dialogs: the file helpers of the record
// file's tests, a fresh working directory per test, a keyboard that plays a
// script and copies the screen at marked keys, and a console over a plain
// screen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/settings.h"
#include "db/db_test_util.h"
#include "db/thermo_file.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/test_keyboards.h"
#include "platform/test_temp_dir.h"
#include "ui/console.h"

namespace db::testing {

using platform::TestKeyboard;

// Columns x .. x+n-1 of row y (n < 0: to the end of the row).
std::string Cols(const platform::Screen& s, int x, int y, int n = -1);

// A fresh temporary working directory for each test, a screen, the scripted
// keyboard, the console, the settings and the index of the current file.
class DialogTest : public ::testing::Test {
 protected:
  DialogTest();
  ~DialogTest() override;

  // The index loaded from settings.dataFileName.
  void Load() { LoadCompoundIndex(settings, index); }

  platform::TempDir temp_;
  const std::string dir = temp_.dir().string();
  platform::Screen screen;
  TestKeyboard keys;
  ui::Console console;
  core::Settings settings;
  CompoundIndex index;
};

}  // namespace db::testing

// The text at column x of row y, as long as the expected text.
#define EXPECT_ROW(screen, x, y, text)                                                        \
  do {                                                                                        \
    const std::string expectedRow_ = (text);                                                  \
    EXPECT_EQ(::db::testing::Cols((screen), (x), (y), static_cast<int>(expectedRow_.size())), \
              expectedRow_);                                                                  \
  } while (0)
