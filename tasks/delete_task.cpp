#include <numeric>
#include <string>

#include "db/file_rewrite.h"
#include "tasks/db_tasks.h"
#include "tasks/task_messages.h"

namespace db {

void DeleteRecord(ui::Console& c, core::Settings& settings, CompoundIndex& index) {
  static const std::array<ui::EntryField, 1> prompt = {
      ui::TextField(2, 2, "Enter data entry to delete     : ", 10, 10)};
  ui::OpenWindow(c, 17, 12, 74, 21, " Delete data record ");
  std::array<std::uint8_t, 11> query{};
  for (;;) {
    ui::SetColours(c, ui::kGreen, ui::kYellow, true);
    ui::GotoXY(c, 2, 4);
    ui::WriteLn(c, "Hit <enter> to end, <esc> to clear field");
    ui::ShowFields(c, query, prompt);
    ui::EditFields(c, query, prompt, 53);
    const std::string wanted = ui::GetShortString(query);
    if (wanted.empty()) break;

    // Searched exactly as typed: no formula check here.
    const int k = FindCompound(index, wanted);
    ui::SetColours(c, ui::kGreen, ui::kYellow, false);
    const std::string& name = settings.dataFileName;
    if (k == 0) {
      ui::GotoXY(c, 2, 4);
      ui::Write(c, "Cannot find entry ");
      c.screen.SetTextColor(ui::kWhite);
      ui::Write(c, wanted);
      c.screen.SetTextColor(ui::kYellow);
      ui::WriteLn(c, " in data file " + name);
      c.screen.ClrEol();
      ui::Write(c, " Hit <esc> to resume ");
      ui::WaitForEsc(c);
      continue;
    }

    const std::string backup = SiblingFileName(name, ".BAK");
    ui::GotoXY(c, 2, 4);
    ui::WriteLn(c, "Backing up database " + name + " into " + backup);
    c.screen.ClrEol();
    const std::size_t n = BackupDataFile(name, backup).size();
    WriteBackedUp(c, 4, n, name, backup);

    // Every backup record in order except record k.
    std::vector<std::size_t> keep(n);
    std::iota(keep.begin(), keep.end(), std::size_t{0});
    if (static_cast<std::size_t>(k) <= n) keep.erase(keep.begin() + (k - 1));
    RewriteFromBackup(name, backup, keep);
    LoadCompoundIndex(settings, index);

    ui::GotoXY(c, 2, 5);
    ui::WriteLn(c, "Record " + std::to_string(k) + " (entry " + wanted + ") deleted ");
    ui::GotoXY(c, 2, 7);
    ui::Write(c, "Hit <esc> to continue ");
    ui::WaitForEsc(c);
  }
  ui::CloseWindow(c);
}

}  // namespace db
