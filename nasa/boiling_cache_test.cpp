// The boiling points kept between runs: the same figures, bit for bit, as
// the whole read; a cache that is not whole, not ours or not made from the
// very file is never taken; and its writing neither follows a planted link
// nor leaves anything but the cache behind.
#include "nasa/boiling_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/test_env.h"
#include "platform/test_temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Two layers are tested in turn. The first group works in memory: a table is made from the shipped
// database, turned into text and parsed back, with the text or the stamp altered to see it
// refused. The second group works through a fixture whose small table goes to disk and back below
// a temporary folder, where tests put links, FIFOs and folders at the cache's name. The database
// is read once and shared, while each fixture test gets its own folder, stamp and table. Most
// refusals are set beside a case that is taken, so a cache that always failed would show.
const char kShippedFile[] = PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp";

// The static makes the costly read happen on the first call only and keeps the returned reference
// valid until the program ends. The check runs on each call, so a failed read is reported in
// whichever test uses it.
const nasa::Database& Shipped() {
  static const nasa::ReadResult r = nasa::ReadDatabaseFile(kShippedFile);
  EXPECT_TRUE(r.ok()) << (r.error ? r.error->message : "");
  return r.database;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is flushed and closed before the function returns and can
// be read back at once.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The path holds a space on purpose: the cache's head gives the path's length, so a space does not
// end it. The times are too large for a double to hold exactly, so they must stay integers all the
// way.
nasa::SourceStamp AStamp() {
  return {"/data/nasa glenn/thermo.inp",
          2049,
          123456,
          1234323,
          1700000000123456789,
          1700000001987654321};
}

// What the lookup through FindFamily gives, to which the table must hold.
std::optional<double> Direct(const nasa::Database& db,
                             const std::vector<nasa::ElementAmount>& composition) {
  // A family without a gas counts as having no boiling point, since the table leaves such families
  // out too.
  const nasa::Family* f = db.FindFamily(composition);
  if (f == nullptr || !f->gas) return std::nullopt;
  return nasa::BoilingPoint(db, *f);
}

TEST(BoilingCache, TableHoldsEveryFamilysBoilingPointBitForBit) {
  const nasa::Database& db = Shipped();
  const nasa::BoilingTable table = nasa::BoilingTable::Of(db);
  int boiling = 0;
  for (const nasa::Family& f : db.families) {
    const std::optional<double> want = Direct(db, f.composition);
    // Exact equality of optionals: none matches only none, and figures must agree without
    // tolerance. Asking by composition lets a later family of the same composition be compared
    // with the first one's figure.
    EXPECT_EQ(table.Find(f.composition), want) << nasa::CompositionKey(f.composition);
    boiling += want.has_value();
  }
  // Finds entries that no family accounts for, which the lookups above would not notice. It relies
  // on no two families sharing a composition that boils: such a pair would count twice here but
  // have one entry.
  EXPECT_EQ(static_cast<int>(table.entries.size()), boiling);
  // Asked as a formula gives them: any order, any case; the product a
  // warning names most, and those without a boiling point or a family.
  const std::vector<std::vector<nasa::ElementAmount>> asked = {
      {{"Fe", 1}},           {{"AL", 1}}, {{"Ti", 1}},          {{"B", 2}, {"Ti", 1}},
      {{"O", 3}, {"Al", 2}}, {{"C", 1}},  {{"W", 1}, {"C", 1}}, {{"Ti", 1}, {"Si", 2}},
      {{"Xx", 1}},           {{"Fe", 2}}};
  for (const auto& c : asked) EXPECT_EQ(table.Find(c), Direct(db, c)) << nasa::CompositionKey(c);
  // Stops the test here when iron has no entry, as the next line dereferences the result.
  ASSERT_TRUE(table.Find({{"Fe", 1}}).has_value());
  EXPECT_NEAR(*table.Find({{"Fe", 1}}), 3138.5, 0.05);  // as the database's notes give it
}

TEST(BoilingCache, TextReadsBackTheSameTableOnlyForItsOwnStamp) {
  const nasa::BoilingTable table = nasa::BoilingTable::Of(Shipped());
  const nasa::SourceStamp stamp = AStamp();
  const std::string text = nasa::BoilingCacheText(stamp, table);
  EXPECT_EQ(nasa::ParseBoilingCache(text, stamp), table);
  // An empty table is a cache too (a file with no boiling point).
  EXPECT_EQ(nasa::ParseBoilingCache(nasa::BoilingCacheText(stamp, {}), stamp),
            nasa::BoilingTable{});

  // Each part of the stamp tells another file or another version of it.
  std::vector<nasa::SourceStamp> others(7, stamp);
  // The original path has 27 characters, so the head begins its source line with 27; this one
  // gives 26 and the next 28. Both already differ at the length.
  others[0].path = "/data/nasa glenn/thermo.in";
  others[1].path = "/data/nasa glenn/thermo.inp\n";
  others[2].device += 1;
  others[3].inode += 1;
  others[4].size -= 1;
  others[5].mtimeNs += 1;
  others[6].ctimeNs -= 1;
  for (const nasa::SourceStamp& other : others)
    EXPECT_FALSE(nasa::ParseBoilingCache(text, other).has_value()) << other.path;
}

TEST(BoilingCache, AnyChangedOrMissingByteIsRefused) {
  nasa::BoilingTable table;
  // The map sorts its keys, so the text lists AL:1, AL:2 and then FE, in the ascending order the
  // parser insists on.
  table.entries = {
      {"AL:1000000;", 2797.6}, {"FE:1000000;", 3138.5}, {"AL:2000000;O:3000000;", 0.5}};
  const nasa::SourceStamp stamp = AStamp();
  const std::string text = nasa::BoilingCacheText(stamp, table);
  for (std::size_t at = 0; at < text.size(); ++at) {
    // The flips change the lowest bit, the case of a letter, and ASCII to non-ASCII. In the head a
    // flip breaks the stamp; in the entries it changes one hashed word, which always changes the
    // checksum; in the last line it breaks a comparison made as text, so even a hex digit in upper
    // case is refused.
    for (unsigned char flip : {0x01, 0x20, 0x80}) {
      std::string bad = text;
      bad[at] = static_cast<char>(bad[at] ^ flip);
      EXPECT_FALSE(nasa::ParseBoilingCache(bad, stamp).has_value()) << at << " " << int(flip);
    }
  }
  // Short pieces fail the length test. In longer ones the last 26 bytes no longer start at the
  // checksum line, so they cannot match it.
  for (std::size_t size = 0; size < text.size(); ++size)
    EXPECT_FALSE(nasa::ParseBoilingCache(text.substr(0, size), stamp).has_value()) << size;
  EXPECT_FALSE(nasa::ParseBoilingCache(text + "\n", stamp).has_value());
  // The last line is well formed here but was computed over one copy only. Past that, the first
  // copy's end line would still be refused for having text behind it.
  EXPECT_FALSE(nasa::ParseBoilingCache(text + text, stamp).has_value());
}

TEST(BoilingCache, EntriesNoReadWouldGiveAreRefusedEvenWithTheirChecksum) {
  const nasa::SourceStamp stamp = AStamp();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The first three fail because a figure must be finite. The empty key fails the key test; "FE 1"
  // is split at its first space, leaving a figure longer than 16 digits; the line break leaves a
  // line "FE:" without a space.
  const std::vector<std::pair<std::string, double>> bad = {
      {"FE:1000000;", nan}, {"FE:1000000;", inf}, {"FE:1000000;", -inf},
      {"", 3138.5},         {"FE 1", 3138.5},     {"FE:\n1", 3138.5}};
  for (const auto& [key, t] : bad) {
    nasa::BoilingTable table;
    table.entries = {{"AL:1000000;", 2797.6}, {key, t}};
    // The text comes from the writer itself, so stamp and checksum are right and only the checks
    // on single entries can refuse it.
    EXPECT_FALSE(nasa::ParseBoilingCache(nasa::BoilingCacheText(stamp, table), stamp).has_value())
        << key << " " << t;
  }
}

TEST(BoilingCache, FolderFromTheEnvironment) {
  struct Case {
    const char *xdg, *home, *path;
  };
  for (const Case& c : {
           Case{"/x/cache", "/home/u", "/x/cache/pyroma/nasa-boiling-points"},
           Case{nullptr, "/home/u", "/home/u/.cache/pyroma/nasa-boiling-points"},
           Case{"", "/home/u", "/home/u/.cache/pyroma/nasa-boiling-points"},
           Case{"relative/cache", "/home/u", "/home/u/.cache/pyroma/nasa-boiling-points"},
           Case{nullptr, nullptr, ""},
           Case{nullptr, "", ""},
           Case{"relative", "relative", ""},
       }) {
    // Both variables are set or unset for each case, so the result does not depend on the
    // environment the tests run in.
    platform::ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
    platform::ScopedEnv home("HOME", c.home);
    EXPECT_EQ(nasa::BoilingCachePath(), c.path)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

class BoilingCacheFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Dereferenced unchecked: the shipped file must exist, or no test of this fixture can run.
    stamp_ = *nasa::SourceStampOf(kShippedFile);
    table_.entries = {{"FE:1000000;", 1000.25}, {"TI:1000000;", 2000.5}};
    // Only the path is formed; neither folder exists yet. Tests that put something at the name
    // themselves must create Dir() first.
    cache_ = temp_.Path("cache") + "/pyroma/nasa-boiling-points";
  }
  std::string Dir() const { return temp_.Path("cache") + "/pyroma"; }

  platform::TempDir temp_;
  nasa::SourceStamp stamp_;
  nasa::BoilingTable table_;
  std::string cache_;
};

TEST_F(BoilingCacheFileTest, StampIsTheRealFilesVersion) {
  EXPECT_EQ(stamp_.path, fs::canonical(kShippedFile).string());
  struct stat st {};
  ASSERT_EQ(::stat(kShippedFile, &st), 0);
  EXPECT_EQ(stamp_.inode, st.st_ino);
  EXPECT_EQ(stamp_.size, static_cast<std::uint64_t>(st.st_size));
  EXPECT_EQ(stamp_.ctimeNs, st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec);

  // Through a link: the file it names.
  fs::create_symlink(kShippedFile, temp_.Path("link.inp"));
  EXPECT_EQ(nasa::SourceStampOf(temp_.Path("link.inp")), stamp_);
  // A copy, a touch and a replace each give another stamp.
  fs::copy_file(kShippedFile, temp_.Path("copy.inp"));
  const nasa::SourceStamp copy = *nasa::SourceStampOf(temp_.Path("copy.inp"));
  EXPECT_NE(copy, stamp_);
  // The access time is left alone and the modification time becomes 1000000000 s and 5 ns, so
  // path, inode and size stay the same and only the times tell the versions apart.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 5}};
  ASSERT_EQ(::utimensat(AT_FDCWD, temp_.Path("copy.inp").c_str(), times, 0), 0);
  const nasa::SourceStamp touched = *nasa::SourceStampOf(temp_.Path("copy.inp"));
  EXPECT_NE(touched, copy);
  fs::copy_file(kShippedFile, temp_.Path("new.inp"));
  // Both files exist until the rename, so their inodes differ, and the path now names a new one.
  fs::rename(temp_.Path("new.inp"), temp_.Path("copy.inp"));
  EXPECT_NE(nasa::SourceStampOf(temp_.Path("copy.inp")), touched);
  // No stamp for what is no regular file.
  for (const char* name : {"missing.inp", ""})
    EXPECT_FALSE(nasa::SourceStampOf(temp_.Path(name)).has_value()) << name;
}

TEST_F(BoilingCacheFileTest, StoreMakesPrivateFoldersAndLoadTakesItBack) {
  EXPECT_TRUE(nasa::BoilingCacheWritable(cache_));  // makes the folders
  ASSERT_TRUE(nasa::StoreBoilingCache(cache_, stamp_, table_));
  for (const std::string& dir : {temp_.Path("cache"), Dir()}) {
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0) << dir;
    // The mask drops the file type bits, leaving only the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
  }
  EXPECT_EQ(nasa::LoadBoilingCache(cache_, stamp_), table_);
  EXPECT_EQ(ReadText(cache_), nasa::BoilingCacheText(stamp_, table_));
  // Written again over itself; no temporary file stays.
  table_.entries["AL:1000000;"] = 3.0;
  ASSERT_TRUE(nasa::StoreBoilingCache(cache_, stamp_, table_));
  EXPECT_EQ(nasa::LoadBoilingCache(cache_, stamp_), table_);
  EXPECT_EQ(fs::directory_iterator(Dir())->path().filename(), "nasa-boiling-points");
  // With the name checked above, a count of one shows that no temporary file is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), 1);
  // Nothing at all without a path.
  EXPECT_FALSE(nasa::StoreBoilingCache("", stamp_, table_));
  EXPECT_FALSE(nasa::LoadBoilingCache("", stamp_).has_value());
}

TEST_F(BoilingCacheFileTest, OnlyARegularFileOfOursIsTaken) {
  ASSERT_TRUE(
      nasa::StoreBoilingCache(temp_.Path("good/pyroma/nasa-boiling-points"), stamp_, table_));
  // The lambdas below hold this by reference, so it must outlive the list of cases.
  const std::string good = temp_.Path("good/pyroma/nasa-boiling-points");
  fs::create_directories(Dir());
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"a link to a good cache", [&] { fs::create_symlink(good, cache_); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(cache_.c_str(), 0600), 0); }},
      {"a directory", [&] { fs::create_directory(cache_); }},
      {"an empty file", [&] { WriteText(cache_, ""); }},
      {"a good cache and more than a cache's size",
       [&] { WriteText(cache_, ReadText(good) + std::string(256 * 1024, '\n')); }},
      {"a cache of another file",
       [&] {
         nasa::SourceStamp other = stamp_;
         // One nanosecond is enough: the file is whole and ours, but its head no longer matches.
         other.ctimeNs += 1;
         WriteText(cache_, nasa::BoilingCacheText(other, table_));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // Removes a link itself and not its target, so the good cache survives for the later cases.
    // The error code keeps the first round, with nothing to remove, from throwing.
    fs::remove_all(cache_, ec);
    c.make();
    EXPECT_FALSE(nasa::LoadBoilingCache(cache_, stamp_).has_value());
  }
  fs::remove_all(cache_);
  // Another user's file, where this test may make one.
  if (::geteuid() == 0) {
    fs::copy_file(good, cache_);
    ASSERT_EQ(::chown(cache_.c_str(), 65534, 65534), 0);
    // Root can open and read the file, so it is the owner check that refuses it.
    EXPECT_FALSE(nasa::LoadBoilingCache(cache_, stamp_).has_value());
    fs::remove(cache_);
  }
  fs::copy_file(good, cache_);
  // The same bytes as a plain file of ours are taken, so the refusals above were not due to a bad
  // original.
  EXPECT_EQ(nasa::LoadBoilingCache(cache_, stamp_), table_);
}

TEST_F(BoilingCacheFileTest, StoreReplacesAPlantedLinkAndLeavesWhatItCannotReplace) {
  // A link at the cache's name: the link goes, the file it named stays.
  fs::create_directories(Dir());
  WriteText(temp_.Path("victim"), "precious\n");
  fs::create_symlink(temp_.Path("victim"), cache_);
  // A link counts as writable because the rename puts the new file in its place.
  EXPECT_TRUE(nasa::BoilingCacheWritable(cache_));
  ASSERT_TRUE(nasa::StoreBoilingCache(cache_, stamp_, table_));
  EXPECT_TRUE(nasa::BoilingCacheWritable(cache_));
  EXPECT_FALSE(fs::is_symlink(cache_));
  EXPECT_EQ(ReadText(temp_.Path("victim")), "precious\n");
  EXPECT_EQ(nasa::LoadBoilingCache(cache_, stamp_), table_);

  // A FIFO or a directory at the name, a file where the folder should be:
  // refused, left as they were, nothing else made.
  fs::remove(cache_);
  ASSERT_EQ(::mkfifo(cache_.c_str(), 0600), 0);
  EXPECT_FALSE(nasa::BoilingCacheWritable(cache_));
  EXPECT_FALSE(nasa::StoreBoilingCache(cache_, stamp_, table_));
  EXPECT_TRUE(fs::is_fifo(cache_));
  fs::remove(cache_);
  fs::create_directory(cache_);
  EXPECT_FALSE(nasa::BoilingCacheWritable(cache_));
  // Storing asks BoilingCacheWritable first and returns before it touches any temporary file.
  EXPECT_FALSE(nasa::StoreBoilingCache(cache_, stamp_, table_));
  EXPECT_TRUE(fs::is_empty(cache_));
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), 1);
  WriteText(temp_.Path("plain"), "");
  // Making "plain" passes because the name exists, but making a folder below a file then fails.
  EXPECT_FALSE(
      nasa::StoreBoilingCache(temp_.Path("plain/pyroma/nasa-boiling-points"), stamp_, table_));
  // Only the last two folders are ever made. Here "no/such" would need "no" first, so the very
  // first step fails and nothing is created.
  EXPECT_FALSE(
      nasa::StoreBoilingCache(temp_.Path("no/such/pyroma/nasa-boiling-points"), stamp_, table_));
  EXPECT_FALSE(fs::exists(temp_.Path("no")));
  // A file and a folder this user may not write, where the test is not root.
  if (::geteuid() != 0) {
    fs::remove_all(cache_);
    WriteText(cache_, "");
    fs::permissions(cache_, fs::perms::owner_read);
    // The folder would allow a rename over the file, but a file without write permission is left
    // alone.
    EXPECT_FALSE(nasa::BoilingCacheWritable(cache_));
    fs::remove(cache_);
    fs::permissions(Dir(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(nasa::BoilingCacheWritable(cache_));
    EXPECT_FALSE(nasa::StoreBoilingCache(cache_, stamp_, table_));
    // Gives the rights back, as the folder's contents could not be removed otherwise.
    fs::permissions(Dir(), fs::perms::owner_all);
  }
}

}  // namespace
