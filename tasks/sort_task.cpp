#include <string>

#include "db/file_rewrite.h"
#include "db/formula_sort.h"
#include "tasks/db_tasks.h"
#include "tasks/file_messages.h"
#include "tasks/task_messages.h"

namespace db {

std::vector<std::size_t> string_heap_sort(ui::Console& c, std::vector<std::string>& list) {
  if (list.size() < 2) {
    ui::WriteLn(c, "<string_heap_sort>: n < 2");
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < list.size(); ++k) order.push_back(k);
    return order;
  }
  std::vector<std::size_t> order = SortedRecordOrder(list);
  std::vector<std::string> sorted;
  sorted.reserve(list.size());
  for (std::size_t k : order) sorted.push_back(std::move(list[k]));
  list = std::move(sorted);
  return order;
}

SortOutcome SortLocked(ui::Console& c, core::Settings& settings, CompoundIndex& index,
                       const DataFileWriter& w, std::span<const std::uint8_t> content) {
  const std::string& name = settings.dataFileName;
  const std::string backup = SiblingFileName(name, ".BAK");
  ui::OpenWindow(c, 17, 12, 74, 18, " Sorting data base ");
  ui::SetColours(c, ui::kGreen, ui::kYellow, true);
  ui::GotoXY(c, 2, 2);
  ui::WriteLn(c, "Backing up database " + name + " into " + backup);
  c.screen.ClrEol();
  auto failed = [&](const platform::IoStatus& s, const std::string& file) {
    ShowFileError(c, s, file);
    ui::CloseWindow(c);
    LoadCompoundIndex(settings, index);  // the file is as it was
    return SortOutcome::kFailed;
  };
  if (platform::IoStatus s = w.WriteBackup(backup, content); !s) return failed(s, backup);

  // The index is the list being sorted: filled from the file during the backup.
  index.entries.clear();
  for (std::size_t at = 0; at + kRecordSize <= content.size(); at += kRecordSize) {
    index.entries.push_back(DecodeFormula(RecordAt(content, at)));
  }
  const std::size_t n = index.entries.size();

  WriteBackedUp(c, 2, n, name, backup);
  ui::GotoXY(c, 2, 3);
  ui::WriteLn(c, "Sorting records ....");
  // The heap sort hands back each sorted formula's record in the backup, so
  // every backup record is taken exactly once, even for a formula that some
  // other program wrote twice.
  const std::vector<std::size_t> order = string_heap_sort(c, index.entries);

  ui::GotoXY(c, 2, 3);
  ui::WriteLn(c, "Processing record ");
  const std::vector<std::uint8_t> sorted = RecordsInOrder(content, order, [&c](std::size_t j) {
    // A whole number right-aligned in 3 columns; written once per record, so
    // without the general fixed-point routine.
    std::string text = std::to_string(j);
    if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
    ui::GotoXY(c, 20, 3);
    ui::Write(c, text);
  });
  if (platform::IoStatus s = w.Replace(sorted); !s) {
    if (s.err == platform::kChangedMeanwhile) {
      ui::CloseWindow(c);
      return SortOutcome::kChanged;
    }
    return failed(s, name);
  }

  ui::GotoXY(c, 2, 4);
  ui::Write(c, "Re-initializing ...........");
  LoadCompoundIndex(settings, index);
  ui::CloseWindow(c);
  return SortOutcome::kDone;
}

void SortDatabase(ui::Console& c, core::Settings& settings, CompoundIndex& index) {
  bool toldChanged = false, toldStray = false;
  for (;;) {
    DataFileWriter w;
    // The sort takes the file as it is now; the user hears once that it
    // holds other records than the ones he last saw.
    if (!BeginWrite(c, settings, index, w, &toldChanged)) return;
    ShowStrayBytes(c, w, SiblingFileName(settings.dataFileName, ".BAK"), &toldStray);
    if (SortLocked(c, settings, index, w, w.bytes()) != SortOutcome::kChanged) return;
  }
}

}  // namespace db
