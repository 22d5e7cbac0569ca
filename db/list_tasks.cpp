/*
 * Holds the screen tasks around the data file: listing its records page by page, showing the
 * directory of data files, and switching to another file. Each task opens its own window and
 * closes it on the paths that return. ChangeDataFile reads a name through ReadLineInput, checks or
 * creates the file, and then updates the name in the settings and the compound index together,
 * since the index describes the file that the settings name.
 */
#include <sys/stat.h>

#include <cerrno>

#include "db/db_tasks.h"

namespace db {
namespace {

void CannotOpen(ui::Console& c, std::string_view name) {
  ui::ErrorWindow(c, 20, 16, 68, 22, " Cannot open file ",
                  {" Could not open file " + std::string(name)}, true);
}

// Other keys are swallowed, so the caller has two outcomes to handle.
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

// On success the caller owns an open regular file in out. On failure the user has already seen the
// error window, so callers just close their own window and return.
bool OpenDataFileChecked(ui::Console& c, std::string_view name, platform::File* out) {
  platform::IoStatus s = platform::OpenFile(name, platform::OpenMode::kRead, out);
  if (s) {
    // A directory opens for reading here but holds no records.
    struct stat st {};
    if (::fstat(out->fd(), &st) != 0 || !S_ISREG(st.st_mode)) {
      *out = platform::File();
      // Turning the directory case into a failed status lets the check below handle it like a
      // failed open.
      s = platform::IoStatus::Fail(EISDIR, "opening");
    }
  }
  if (!s) CannotOpen(c, name);
  return s.ok();
}

void ListRecords(ui::Console& c, core::Settings& settings, CompoundIndex&) {
  const std::string& name = settings.dataFileName;
  ui::OpenWindow(c, 3, 3, 77, 23, " Available data records in " + name + " ");
  ui::SetColours(c, ui::kCyan, ui::kWhite, true);
  platform::File file;
  if (!OpenDataFileChecked(c, name, &file)) {
    ui::CloseWindow(c);
    return;
  }
  WriteListHeader(c, settings.unitsCal);
  std::uint64_t size = 0;
  if (platform::IoStatus s = file.Size(&size); !s) FatalFileError(s, name);
  // Integer division leaves an incomplete record at the end out of the listing.
  const std::uint64_t count = size / kRecordSize;
  // Record numbers start at 1, both for reading and on the screen.
  for (std::uint64_t n = 1; n <= count; ++n) {
    const ThermoRecord r = ReadThermoRecord(file, name, settings.unitsCal, static_cast<int>(n));
    ui::WriteLn(c, ListLine(static_cast<int>(n), r));
    // A count that is an exact multiple of the page size also stops here after its last record;
    // enter then shows a fresh header and the closing line.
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

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Greedy match with one backtrack point: enough for '*' anywhere.
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star starts out matching nothing; its place and the current name position are kept for
      // a retry.
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the latest star takes one more character and matching resumes just after it.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so pattern characters left over after trailing stars mean no match.
  return p == pattern.size();
}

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
    // Only matching entries are counted, so skipped names do not shorten a page.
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

// Edits one line in place and returns it on enter. Escape clears the text but does not leave, so
// an empty result means enter was hit on an empty line.
std::string ReadLineInput(ui::Console& c, std::size_t maxLength) {
  platform::Screen& s = c.screen;
  const platform::Rect win = s.Window();
  const int width = win.x2 - win.x1 + 1;
  const int height = win.y2 - win.y1 + 1;
  const int startX = s.WhereX(), startY = s.WhereY();
  // The line may wrap down to the window's last cell; a longer text is shown
  // by its part around the cursor, so typing never scrolls the window.
  const std::size_t room =
      static_cast<std::size_t>((width - startX + 1) + width * (height - startY));
  // One cell is kept for the cursor behind the text. In a window 20 wide and 3 high, starting at
  // column 15 of row 2, room is 6 + 20 = 26 and view is 25.
  const std::size_t view = room > 1 ? room - 1 : 1;
  auto cellOf = [&](std::size_t i) {
    // With width 20 and start column 15, character 6 gives linear 20, which is column 1 of the
    // next row.
    int linear = startX - 1 + static_cast<int>(i);
    return std::pair<int, int>{linear % width + 1, startY + linear / width};
  };
  std::string text;
  std::size_t pos = 0, shown = 0;
  auto draw = [&]() {
    // With a view of 25 and the cursor at 30, drawing starts at character 5.
    std::size_t first = pos > view ? pos - view : 0;
    std::size_t now = std::min(text.size() - first, view);
    // Running to the longer of the new and the previous length blanks the cells a shorter text no
    // longer covers.
    for (std::size_t i = 0; i < std::max(now, shown); ++i) {
      auto [x, y] = cellOf(i);
      std::uint8_t ch = i < now ? static_cast<std::uint8_t>(text[first + i]) : ' ';
      s.SetCell(win.x1 + x - 1, win.y1 + y - 1, platform::Cell{ch, s.TextAttr()});
    }
    shown = now;
    auto [cx, cy] = cellOf(pos - first);
    s.GotoXY(cx, cy);
  };
  draw();
  for (;;) {
    int code = ui::ReadKeyCode(c);
    if (code == ui::kEnterKey) break;
    // Code 0 announces an extended key; its scan code comes with the next read.
    if (code == 0) {
      switch (ui::ReadKeyCode(c)) {
        case platform::scan::kLeft:
          if (pos > 0) --pos;
          break;
        case platform::scan::kRight:
          if (pos < text.size()) ++pos;
          break;
        case platform::scan::kHome:
          pos = 0;
          break;
        case platform::scan::kEnd:
          pos = text.size();
          break;
        case platform::scan::kDel:
          if (pos < text.size()) text.erase(pos, 1);
          break;
        default:
          break;
      }
    } else if (code == 8) {
      if (pos > 0) text.erase(--pos, 1);
    } else if (code == ui::EscKey) {
      text.clear();
      pos = 0;
    } else if (code >= 32 && code <= 255 && text.size() < maxLength) {
      text.insert(pos++, 1, static_cast<char>(code));
    }
    draw();
  }
  // The cursor goes to the row of the last drawn character, so the line break lands below wrapped
  // text even if editing ended further up.
  s.GotoXY(1, shown == 0 ? startY : cellOf(shown - 1).second);
  s.Write("\r\n");
  return text;
}

void ChangeDataFile(ui::Console& c, core::Settings& settings, CompoundIndex& index) {
  ui::OpenWindow(c, 12, 7, 77, 12, " Change thermodynamic data file ");
  ui::SetColours(c, ui::kCyan, ui::kWhite, true);
  const std::string oldName = settings.dataFileName;
  c.screen.ClrScr();
  ui::WriteLn(c);
  ui::GotoXY(c, 2, 3);
  ui::WriteLn(c, "(hit <enter> to return to previous menu)");
  ui::GotoXY(c, 2, 2);
  ui::Write(c, "Name of thermo data file [*.TRD, no extension] > ");
  std::string name = ReadLineInput(c, core::kMaxFileNameLength);
  if (name.empty()) {
    ui::CloseWindow(c);
    return;
  }
  for (char& ch : name) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  name += ".TRD";

  bool exists = false;
  // A failed check counts as not found, which leads to the question instead of ending the task.
  if (platform::IoStatus s = platform::PathExists(name, &exists); !s) exists = false;
  if (!exists) {
    c.screen.SetTextColor(ui::kYellow);
    ui::Write(c, " Cannot find thermo data file " + name + ", create new (Y/N) : ");
    int key = ui::ReadMenuKey(c);
    if (key >= 32 && key <= 255) ui::Write(c, std::string(1, static_cast<char>(key)));
    if (key == 'Y') {
      // Created here rather than by the index loader, so that a name that
      // cannot be created (a missing directory) is a message, not the end of
      // the program.
      platform::File created;
      if (platform::OpenFile(name, platform::OpenMode::kOpenOrCreate, &created)) {
        (void)created.Close();
        // The name is set before the load because LoadCompoundIndex is given the settings, not a
        // name.
        settings.dataFileName = name;
        LoadCompoundIndex(settings, index);
      } else {
        CannotOpen(c, name);
      }
    }
    ui::CloseWindow(c);
    return;
  }
  platform::File file;
  if (OpenDataFileChecked(c, name, &file)) {
    (void)file.Close();
    settings.dataFileName = name;
    LoadCompoundIndex(settings, index);
  }
  // Refused: the old name stays with the index that belongs to it.
  ui::CloseWindow(c);
}

}  // namespace db
