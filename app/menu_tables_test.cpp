// The real menu tables: each key starts the task its line names.  The tasks
// run for real in a folder of their own; the screen at the first key a task
// reads must show that task's own window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/main_menu.h"
#include "app/test_support.h"
#include "platform/cp437.h"
#include "platform/test_temp_dir.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class MenuTables : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.Enter();
    // Two records out of order, so that the tasks that read or sort the file
    // have work to do.
    std::ofstream out("THERMO.TRD", std::ios::binary);
    for (const char* formula : {"Zr", "Ti"}) {
      std::string record(105, '\0');
      record[0] = 2;
      record[1] = formula[0];
      record[2] = formula[1];
      out << record;
    }
  }

  // The screen at the first key read after the keys of path.
  static std::string FirstScreenOf(const std::string& path) {
    testing::ProgramFixture f{platform::ScriptKeyboard(path)};
    f.program.loadIndex = DefaultIndexLoader();
    // The script ends where the task asks for its first key of its own.
    EXPECT_ANY_THROW(MainMenu(f.program));
    EXPECT_EQ(f.keys.shots.size(), path.size() + 1);
    return f.keys.shots.empty() ? std::string() : f.keys.shots.back();
  }

 private:
  platform::TempDir temp_;
};

TEST_F(MenuTables, EachKeyReachesItsTask) {
  struct Row {
    const char* keys;
    const char* shows;
  };
  const Row rows[] = {
      {"s", " Setup menu "},
      {"u", " Utilities menu "},
      {"d", " Database menu "},
      {"c", " Reaction equation "},
      {"h", " Help menu "},
      {"uf", " Molecular weight "},
      {"up", " Select printer "},
      {"uh", " Utilities help "},
      {"di", " New thermo data input "},
      {"de", " Data record to search for "},
      {"dy", " Delete data record "},
      {"dl", " Available data records in THERMO.TRD "},
      {"dd", " Directory of data files "},
      {"dc", " Change thermodynamic data file "},
      {"dh", " Data base help "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.keys);
    const std::string shot = FirstScreenOf(r.keys);
    if (shot.find(r.shows) == std::string::npos) {
      std::string u;
      for (unsigned char ch : shot) u += platform::Cp437ToAscii(ch);
      ADD_FAILURE() << u;
    }
  }
}

// The sort reads no key of its own: it shows only in the file it leaves.
TEST_F(MenuTables, SortKeyReachesTheSort) {
  FirstScreenOf("us");
  std::ifstream in("THERMO.TRD", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 210u);
  EXPECT_EQ(bytes.substr(1, 2), "Ti");
  EXPECT_EQ(bytes.substr(106, 2), "Zr");
}

}  // namespace
}  // namespace app
