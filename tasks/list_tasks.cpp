/*
 * Shows the records of the current data file and the data files of the working directory page by
 * page, and switches the program to another data file. A switch turns the typed name into a file
 * name, checks that it can be opened or created, and then sets the name in the settings and
 * reloads the index. The two must change together, because the other tasks use the index as the
 * contents of the named file. A refused file leaves both as they were. After a switch to an
 * existing file, its size and formulas are checked and a warning is shown if they look wrong.
 */
#include <sys/stat.h>

#include <cerrno>

#include "chem/formula.h"
#include "tasks/db_tasks.h"
#include "ui/line_input.h"

namespace db {
namespace {

void CannotOpen(ui::Console& c, std::string_view name) {
  ui::ErrorWindow(c, 20, 16, 68, 22, " Cannot open file ",
                  {" Could not open file " + std::string(name)}, true);
}

int WaitForEnterOrEsc(ui::Console& c) {
  for (;;) {
    int key = ui::ReadMenuKey(c);
    if (key == ui::kEnterKey || key == ui::EscKey) return key;
  }
}

void WriteListHeader(ui::Console& c, bool unitsCal) {
  for (const std::string& line : ListHeader(unitsCal)) ui::WriteLn(c, line);
}

}  // namespace

// On false the user has already been told, so callers just clean up and return.
bool OpenDataFileChecked(ui::Console& c, std::string_view name, platform::File* out) {
  platform::IoStatus s = platform::OpenFile(name, platform::OpenMode::kRead, out);
  if (s) {
    // A directory opens for reading here but holds no records.
    struct stat st {};
    // Asks about the open descriptor, not the name, so the answer belongs to the very file that
    // was opened.
    if (::fstat(out->fd(), &st) != 0 || !S_ISREG(st.st_mode)) {
      *out = platform::File();
      // Whatever is not a regular file ends up here, and the caller sees it as a failed open.
      s = platform::IoStatus::Fail(EISDIR, "opening");
    }
  }
  if (!s) CannotOpen(c, name);
  return s.ok();
}

void ListRecords(ui::Console& c, core::Settings& settings, CompoundIndex& index) {
  const std::string& name = settings.dataFileName;
  ui::OpenWindow(c, 3, 3, 77, 23, " Available data records in " + name + " ");
  ui::SetColours(c, ui::kCyan, ui::kWhite, true);
  platform::File file;
  if (!OpenDataFileChecked(c, name, &file)) {
    ui::CloseWindow(c);
    return;
  }
  // The list reads the file itself; the index follows it for the tasks after.
  RefreshCompoundIndex(settings, index);
  WriteListHeader(c, settings.unitsCal);
  std::uint64_t size = 0;
  if (platform::IoStatus s = file.Size(&size); !s) FatalFileError(s, name);
  // Whole division: stray bytes behind the last full record are not listed. With 217 bytes and
  // records of 105 this gives 2.
  const std::uint64_t count = size / kRecordSize;
  for (std::uint64_t n = 1; n <= count; ++n) {
    const ThermoRecord r = ReadThermoRecord(file, name, settings.unitsCal, static_cast<int>(n));
    ui::WriteLn(c, ListLine(static_cast<int>(n), r));
    // Does not look ahead: a file of exactly 15 records still stops here, and Enter then leads to
    // a page with just the header and the end line.
    if (n % kListPageSize == 0) {
      ui::Write(c, " --- hit <enter> for more, <esc> to exit --- ");
      if (WaitForEnterOrEsc(c) == ui::EscKey) {
        ui::CloseWindow(c);
        return;  // the file closes with its object
      }
      c.screen.ClrScr();
      WriteListHeader(c, settings.unitsCal);
    }
  }
  ui::Write(c, " --- no more entries - hit <esc> to resume ---");
  ui::WaitForEsc(c);
  (void)file.Close();  // read only: nothing a close could lose
  ui::CloseWindow(c);
}

namespace {

char Capital(char ch) {
  // Changes a to z and nothing else, independent of the locale, so the bytes of other letters in a
  // file name pass through as they are.
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// Letters compare without case: a file system that keeps case holds
// thermo.trd as readily as THERMO.TRD.
bool SameLetter(char a, char b) {
  return Capital(a) == Capital(b);
}

}  // namespace

// The whole name must match. For A.B.TRD against *.TRD the star first takes nothing, then A; the
// dot fits but B is not T, so the star grows to "A." and then "A.B", after which .TRD fits to the
// end.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Greedy match with one backtrack point: enough for '*' anywhere.
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Notes where the star stands and where its text begins, then goes on as if it took no
      // characters.
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // Mismatch after a star: let the star take one character more and try the rest of the
      // pattern again from there. Since starN grows each time, the loop ends.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern left over means the name was too short, as with A against A?.
  return p == pattern.size();
}

// Lists the working directory, whatever folder the current data file is in. The pattern applies to
// the name, and an unreadable directory takes the fatal path.
void ShowDataFileDirectory(ui::Console& c, std::string_view pattern) {
  ui::OpenWindow(c, 45, 6, 74, 23, " Directory of data files ");
  ui::SetColours(c, ui::kCyan, ui::kYellow, true);
  std::vector<platform::DirEntry> entries;
  if (platform::IoStatus s = platform::ListDirectory(".", &entries); !s) FatalFileError(s, ".");
  ui::WriteLn(c);
  int k = 0;
  for (const platform::DirEntry& e : entries) {
    if (!MatchesPattern(e.name, pattern)) continue;
    ++k;
    ui::WriteLn(c, DirectoryLine(e.name, e.size));
    // k counts matching files, not directory entries, so skipped names do not shorten a page.
    if (k % kDirectoryPageSize == 0) {
      ui::WriteLn(c);
      ui::Write(c, "   Hit C to continue ");
      while (ui::ReadMenuKey(c) != 'C') {
      }
      c.screen.ClrScr();
      ui::WriteLn(c);
    }
  }
  ui::WriteLn(c);
  ui::Write(c, "    Hit <esc> to resume ");
  ui::WaitForEsc(c);
  ui::CloseWindow(c);
}

// Tries the names in a fixed order and takes the first that is a file: as typed, in capitals with
// .TRD, then as typed with .trd and .TRD. So "mine" finds mine.trd only when there is no MINE.TRD.
// If none exists, the capitals form is returned as the name to create.
std::string DataFileNameFor(std::string_view typed,
                            const std::function<bool(const std::string&)>& isFile) {
  const std::string asTyped(typed);
  if (isFile(asTyped)) return asTyped;
  // Only the file's own name takes capitals: the folders on its way are
  // named by the file system, and a folder "data" is no folder "DATA".
  std::string capitals = asTyped;
  const std::size_t slash = capitals.rfind('/');
  // With a slash the capitals start behind it: runs/tic becomes runs/TIC. Without one they start
  // at the first letter.
  for (std::size_t i = slash == std::string::npos ? 0 : slash + 1; i < capitals.size(); ++i)
    capitals[i] = Capital(capitals[i]);
  constexpr std::string_view kExtension = ".TRD";
  // "thermo.trd" is THERMO.TRD by now and must not get a second extension. It is returned whether
  // or not it exists; the caller finds that out.
  if (capitals.ends_with(kExtension)) return capitals;
  capitals += kExtension;
  if (isFile(capitals)) return capitals;
  for (const char* extension : {".trd", ".TRD"}) {
    if (isFile(asTyped + extension)) return asTyped + extension;
  }
  return capitals;
}

// The sizes come from the file and the bad formulas from the index, so the index must have been
// loaded from this same file. If the name is missing or is no regular file, the sizes keep their
// defaults.
DataFileLook LookAtDataFile(const std::string& name, const CompoundIndex& index) {
  DataFileLook look;
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    look.bytes = static_cast<std::uint64_t>(st.st_size);
    look.records = look.bytes / kRecordSize;
    look.leftOver = look.bytes % kRecordSize;
  }
  for (const std::string& formula : index.entries) {
    if (!chem::ScanFormula(formula, 1.0, nullptr).ok) ++look.badFormulas;
  }
  return look;
}

void WarnIfNotADataFile(ui::Console& c, const core::Settings& settings,
                        const CompoundIndex& index) {
  const DataFileLook look = LookAtDataFile(settings.dataFileName, index);
  if (!look.Suspect()) return;
  std::vector<std::string> rows = {" " + settings.dataFileName +
                                   " does not look like a thermo data file :"};
  if (look.leftOver != 0) {
    auto count = [](std::uint64_t n, const char* what) {
      return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    rows.push_back(" " + count(look.bytes, "byte") + ": " + count(look.records, "record") +
                   " of 105 bytes and " + count(look.leftOver, "byte") + " left over");
  }
  if (look.badFormulas != 0) {
    rows.push_back(" " + std::to_string(look.badFormulas) + " of " +
                   std::to_string(index.entries.size()) +
                   (index.entries.size() == 1 ? " record holds" : " records hold") +
                   " a formula that cannot be interpreted");
  }
  rows.push_back(" (D)atabase, (C)hange file chooses another one.");
  const int y1 = 9;
  // The window grows with its text: three rows put the bottom at 9 + 3 + 4 = 16.
  ui::ErrorWindow(c, 5, y1, 76, y1 + static_cast<int>(rows.size()) + 4, " Data file warning ", rows,
                  true);
}

void ChangeDataFile(ui::Console& c, core::Settings& settings, CompoundIndex& index) {
  ui::OpenWindow(c, 12, 7, 77, 12, " Change thermodynamic data file ");
  ui::SetColours(c, ui::kCyan, ui::kWhite, true);
  const std::string oldName = settings.dataFileName;
  c.screen.ClrScr();
  ui::WriteLn(c);
  // The hint on row 3 is written before the prompt on row 2, so that the cursor ends behind the
  // prompt, where the name is typed.
  ui::GotoXY(c, 2, 3);
  ui::WriteLn(c, "(hit <enter> to return to previous menu)");
  ui::GotoXY(c, 2, 2);
  ui::Write(c, "Name of thermo data file [*.TRD, no extension] > ");
  std::string name = ui::ReadLineInput(c, core::kMaxFileNameLength);
  if (name.empty()) {
    ui::CloseWindow(c);
    return;
  }
  // A directory, or a path that cannot be examined, counts as no file here.
  auto isFile = [](const std::string& candidate) {
    bool found = false, directory = false;
    return platform::PathExists(candidate, &found, &directory) && found && !directory;
  };
  name = DataFileNameFor(name, isFile);

  bool exists = false;
  // A failed look counts as missing and leads to the question below. A directory does exist, so it
  // skips the question and is refused by OpenDataFileChecked.
  if (platform::IoStatus s = platform::PathExists(name, &exists); !s) exists = false;
  if (!exists) {
    c.screen.SetTextColor(ui::kYellow);
    ui::Write(c, " Cannot find thermo data file " + name + ", create new (Y/N) : ");
    int key = ui::ReadMenuKey(c);
    // Echoes the answer only if it is a character; Esc and keys with codes above 255 have nothing
    // to show.
    if (key >= 32 && key <= 255) ui::Write(c, std::string(1, static_cast<char>(key)));
    if (key == 'Y') {
      // Created here rather than by the index loader, so that a name that
      // cannot be created (a missing directory) is a message, not the end of
      // the program.
      platform::File created;
      if (platform::OpenFile(name, platform::OpenMode::kOpenOrCreate, &created)) {
        (void)created.Close();
        // The loader is given no name of its own, so the new one must be in the settings before
        // the index is loaded.
        settings.dataFileName = name;
        LoadCompoundIndex(settings, index);
      } else {
        CannotOpen(c, name);
      }
    }
    ui::CloseWindow(c);
    return;
  }
  // Opened as a test and closed again; the settings change only after it has passed.
  platform::File file;
  if (OpenDataFileChecked(c, name, &file)) {
    (void)file.Close();
    settings.dataFileName = name;
    LoadCompoundIndex(settings, index);
    WarnIfNotADataFile(c, settings, index);
  }
  // Refused: the old name stays with the index that belongs to it.
  ui::CloseWindow(c);
}

}  // namespace db
