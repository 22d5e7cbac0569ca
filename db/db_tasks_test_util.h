// Test helpers for the database dialogs: a fresh working directory per test,
// data files written from records, a keyboard that plays a script and copies
// the screen at marked keys, and a console over a plain screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "db/thermo_file.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/test_keyboards.h"
#include "platform/test_temp_dir.h"
#include "ui/console.h"

namespace db::testing {

using platform::TestKeyboard;

ThermoRecord Rec(std::string formula, double minusDHf = 0, double a = 0, double b = 0, double c = 0,
                 double d = 0, double tm = 0, double dHm = 0, double cpm = 0,
                 std::string comment = "made-up test data");

// The bytes of a data file of these records (throws for a record that
// cannot be stored).
std::vector<std::uint8_t> TrdBytes(const std::vector<ThermoRecord>& records);

// Files in the working directory (or any path).
void WriteTrd(const std::string& path, const std::vector<ThermoRecord>& records);
std::vector<ThermoRecord> ReadTrd(const std::string& path);
std::vector<std::string> FormulasOf(const std::string& path);
using platform::FileBytes;
using platform::WriteBytes;
bool Exists(const std::string& path);

// The text with each line end as the printers get it: CR LF.
std::string WithCrLf(const std::string& lf);

// Columns x .. x+n-1 of row y (n < 0: to the end of the row).
std::string Cols(const platform::Screen& s, int x, int y, int n = -1);

// The record as the file holds it: every value rounded to a Real6.
ThermoRecord Stored(const ThermoRecord& r);
void PrintTo(const ThermoRecord& r, std::ostream* os);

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

namespace db {
inline void PrintTo(const ThermoRecord& r, std::ostream* os) {
  testing::PrintTo(r, os);
}
}  // namespace db

// The text at column x of row y, as long as the expected text.
#define EXPECT_ROW(screen, x, y, text)                                                        \
  do {                                                                                        \
    const std::string expectedRow_ = (text);                                                  \
    EXPECT_EQ(::db::testing::Cols((screen), (x), (y), static_cast<int>(expectedRow_.size())), \
              expectedRow_);                                                                  \
  } while (0)
