/*
 * Deletes records by formula in a prompt loop that ends when the field is left empty. Each pass
 * looks the formula up in the index, has BeginWrite lock and read the file, checks the record
 * number against those bytes, writes the backup and replaces the file with the other records. A
 * file changed before the rename sends the inner loop round again with a new writer.
 */
#include <numeric>
#include <string>

#include "db/file_rewrite.h"
#include "tasks/db_tasks.h"
#include "tasks/file_messages.h"
#include "tasks/task_messages.h"

namespace db {

void DeleteRecord(ui::Console& c, core::Settings& settings, CompoundIndex& index) {
  static const std::array<ui::EntryField, 1> prompt = {
      ui::TextField(2, 2, "Enter data entry to delete     : ", 10, 10)};
  ui::OpenWindow(c, 17, 12, 74, 21, " Delete data record ");
  // Kept across passes, so the prompt returns with the last formula and Enter alone searches for
  // it again.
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
    ui::SetColours(c, ui::kGreen, ui::kYellow, false);
    const std::string& name = settings.dataFileName;
    const std::string backup = SiblingFileName(name, ".BAK");
    int k = FindCompound(index, wanted);
    // Another program may have added it since the index was loaded.
    if (k == 0 && RefreshCompoundIndex(settings, index)) k = FindCompound(index, wanted);
    // The told flags outlast a retry, so no notice is shown twice for one deletion.
    bool toldChanged = false, toldStray = false, deleted = false;
    while (k != 0) {
      DataFileWriter w;
      if (!BeginWrite(c, settings, index, w, &toldChanged)) break;
      // Under the lock: the record at k must still be the one the user named.
      k = FindCompound(index, wanted);
      if (k != 0 && !RecordHasFormula(w, k, wanted)) {
        w.FillIndex(index);
        k = FindCompound(index, wanted);
      }
      if (k == 0) break;
      ui::GotoXY(c, 2, 4);
      ui::WriteLn(c, "Backing up database " + name + " into " + backup);
      c.screen.ClrEol();
      if (platform::IoStatus s = w.WriteBackup(backup, w.bytes()); !s) {
        ShowFileError(c, s, backup);
        break;
      }
      const std::size_t n = w.recordCount();
      WriteBackedUp(c, 4, n, name, backup);
      ShowStrayBytes(c, w, backup, &toldStray);

      // Every backup record in order except record k.
      std::vector<std::size_t> keep(n);
      std::iota(keep.begin(), keep.end(), std::size_t{0});
      // k counts from 1, keep from 0: with k = 3 of 5 records, keep becomes 0, 1, 3, 4.
      keep.erase(keep.begin() + (k - 1));
      platform::IoStatus s = w.Replace(RecordsInOrder(w.bytes(), keep));
      // The next try writes the backup again too, so it matches the version the deletion is made
      // from.
      if (s.err == platform::kChangedMeanwhile) continue;  // read it again
      if (!s) {
        ShowFileError(c, s, name);
        break;
      }
      w.End();
      LoadCompoundIndex(settings, index);
      deleted = true;
      break;
    }
    // k is 0 when the formula was missing at first or had gone once the lock was held; a failed
    // write leaves k as it was.
    if (!deleted && k == 0) {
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
    if (!deleted) continue;  // the user has been told why

    ui::GotoXY(c, 2, 5);
    ui::WriteLn(c, "Record " + std::to_string(k) + " (entry " + wanted + ") deleted ");
    ui::GotoXY(c, 2, 7);
    ui::Write(c, "Hit <esc> to continue ");
    ui::WaitForEsc(c);
  }
  ui::CloseWindow(c);
}

}  // namespace db
