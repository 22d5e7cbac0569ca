#include <cstdio>
#include <optional>

#include "core/real6.h"
#include "tasks/db_tasks.h"
#include "tasks/file_messages.h"
#include "tasks/formula_tasks.h"

namespace db {
namespace {

// The record as the mask edits it: its 105 bytes.  A value that no Real6 can
// hold (only a file not written by us could give one) is shown as 0.
RecordBytes ToBytes(const ThermoRecord& r) {
  if (std::optional<RecordBytes> b = EncodeRecord(r)) return *b;
  ThermoRecord safe = r;
  for (double* v :
       {&safe.minusDHf, &safe.a, &safe.b, &safe.c, &safe.d, &safe.tm, &safe.dHm, &safe.cpm}) {
    if (!core::FitsReal6(*v)) *v = 0;
  }
  return EncodeRecord(safe).value_or(RecordBytes{});
}

// The key that answers a question: letters upper-cased, extended keys whole.
bool AnsweredYes(ui::Console& c) {
  return ui::ReadMenuKey(c) == 'Y';
}

bool OverwriteQuestion(ui::Console& c, const std::string& formula) {
  ui::OpenWindow(c, 15, 14, 68, 19, " Record name ready exists ");
  ui::SetColours(c, ui::kRed, ui::kYellow, true);
  ui::WriteLn(c);
  ui::Write(c, " This compound name exists already : " + formula);
  ui::WriteLn(c);
  ui::Write(c, " Overwrite it (Y/N) : ");
  const bool yes = AnsweredYes(c);
  ui::CloseWindow(c);
  return yes;
}

void RenameRefusal(ui::Console& c, const std::string& formula) {
  ui::OpenWindow(c, 13, 14, 74, 19, " Record name ready exists ");
  ui::SetColours(c, ui::kRed, ui::kYellow, true);
  ui::WriteLn(c);
  ui::Write(c, " You have changed the compound - exists already : " + formula);
  ui::WriteLn(c);
  ui::Write(c, " Cannot resume. Hit any key and use (E)dit again.");
  ui::ReadMenuKey(c);
  ui::CloseWindow(c);
}

// A negative -dHf is most often a heat of formation typed with the sign of
// the tables, which makes a thermite many thousand kelvin too hot; some
// compounds do form endothermically, so the value is kept when confirmed.
bool KeepNegativeHeat(ui::Console& c, const core::Settings& settings, const ThermoRecord& r) {
  char value[40];
  std::snprintf(value, sizeof value, "%.3f", -r.minusDHf);
  std::string text = value;
  while (text.ends_with('0')) text.pop_back();
  if (text.ends_with('.')) text.pop_back();
  ui::OpenWindow(c, 10, 14, 72, 19, " Heat of formation ");
  ui::SetColours(c, ui::kRed, ui::kYellow, true);
  ui::WriteLn(c);
  ui::Write(c, " -dHf is negative: " + r.formula + " would form endothermically");
  ui::WriteLn(c);
  ui::Write(c, " (dHf = +" + text + " k" + settings.unitName + "/mol). Keep it (Y/N) : ");
  const bool yes = AnsweredYes(c);
  ui::CloseWindow(c);
  return yes;
}

// A melting temperature below zero kelvin is a typing slip (0 stands for
// none); the calculation would take it for a product that melts at once.
bool MeltingPointRefused(ui::Console& c, const ThermoRecord& r) {
  if (!(r.tm < 0)) return false;
  char value[40];
  std::snprintf(value, sizeof value, "%.2f", r.tm);
  ui::ErrorWindow(c, 10, 14, 72, 19, " Melting temperature ",
                  {" " + r.formula + ": a melting temperature of " + value + " K is below 0 K"},
                  true);
  return true;
}

}  // namespace

const std::array<ui::EntryField, 10>& RecordMaskFields() {
  static const std::array<ui::EntryField, 10> fields = {
      ui::TextField(3, 2, "Valid chemical formula      ", 10, 10),
      ui::RealField(3, 3, "Heat of formation dHf(298K)  -", 8, 3),
      ui::RealField(3, 4, "a ", 7, 3),
      ui::RealField(15, 4, "b/10E-3 ", 7, 3),
      ui::RealField(34, 4, "c/10E+5 ", 7, 3),
      ui::RealField(53, 4, "d/10E-6 ", 7, 3),
      ui::RealField(3, 5, "Melting temperature ", 6, 2),
      ui::RealField(30, 5, "(K)     Heat of fusion (dHm)   ", 7, 2),
      ui::RealField(3, 6, "Cp of melt          ", 6, 2),
      ui::TextField(3, 7, "Comments            ", 45, 45),
  };
  return fields;
}

bool RecordMask(ui::Console& c, const core::Settings& settings, ThermoRecord& record,
                bool clearFirst) {
  const auto& fields = RecordMaskFields();
  ui::SetColours(c, ui::kGreen, ui::kWhite, true);
  ui::GotoXY(c, 14, 10);
  ui::Write(c, "Temperatures in K, Enthalpies in k" + settings.unitName + "/mol");
  ui::GotoXY(c, 8, 11);
  ui::Write(c, "Cp's in " + settings.unitName + "/K.mol, coeff. a - d in corresponding units");
  ui::GotoXY(c, 3, 9);
  ui::Write(c, "Enter -dHf: positive for a compound that forms with heat given off");
  RecordBytes bytes = clearFirst ? RecordBytes{} : ToBytes(record);
  ui::ShowFields(c, bytes, fields);
  ui::GotoXY(c, 16, 12);
  ui::Write(c, "<esc> exits, <cr> enters edit mode");
  for (;;) {
    int key = ui::ReadMenuKey(c);
    if (key == ui::EscKey) {
      record = DecodeRecord(bytes);
      return false;
    }
    if (key == ui::kEnterKey) break;
  }
  ui::GotoXY(c, 16, 12);
  ui::SetColours(c, ui::kGreen, ui::kWhite, false);
  ui::Write(c, "<esc> erases field, <cr> enters field");
  ui::EditFields(c, bytes, fields, 70);
  record = DecodeRecord(bytes);
  return !record.formula.empty();
}

namespace {

// The bytes of record r in the file's units, or nullopt when a value does
// not fit the 6-byte format.
std::optional<RecordBytes> StoredBytes(const core::Settings& settings, ThermoRecord r) {
  if (!settings.unitsCal) ConvertEnergyUnits(r, UnitDirection::kToCalorie);
  return EncodeRecord(r);
}

// The file as read with record k (1-based) replaced by bytes, or bytes put
// behind the last whole record when k is 0.  Stray bytes behind the records
// stay behind them: an edit in place keeps them, and a sort's backup holds them.
std::vector<std::uint8_t> WithRecord(const DataFileWriter& w, int k, const RecordBytes& bytes) {
  std::vector<std::uint8_t> content = w.bytes();
  const auto records = content.begin() + static_cast<std::ptrdiff_t>(w.recordCount() * kRecordSize);
  if (k == 0) {
    content.insert(records, bytes.begin(), bytes.end());
  } else {
    std::copy(bytes.begin(), bytes.end(),
              content.begin() + static_cast<std::ptrdiff_t>(k - 1) * kRecordSize);
  }
  return content;
}

// Looks wanted up in the file as it is now and reads its record from that
// same version of the file.  0: not there; -1: the file cannot be read (the
// user has been told).
int ReadCurrentRecord(ui::Console& c, core::Settings& settings, CompoundIndex& index,
                      const std::string& wanted, ThermoRecord* out) {
  const std::string& name = settings.dataFileName;
  for (;;) {
    RefreshCompoundIndex(settings, index);
    const int k = FindCompound(index, wanted);
    if (k == 0) return 0;
    platform::File file;
    if (platform::IoStatus s = platform::OpenFile(name, platform::OpenMode::kRead, &file); !s) {
      ShowFileError(c, s, name);
      return -1;
    }
    platform::FileStamp stamp;
    if (platform::IoStatus s = file.Stamp(&stamp); !s) FatalFileError(s, name);
    if (!(VersionOf(stamp) == index.version)) continue;  // changed meanwhile: look again
    *out = ReadThermoRecord(file, name, settings.unitsCal, k);
    return k;
  }
}

enum class EditOutcome {
  kDone,       // written; the edit window is closed and the index reloaded
  kMaskAgain,  // not written, the user was told: the mask again with the values typed
  kGiveUp,     // not written, the user was told: the dialog ends
};

// Writes the edited record under the writer's lock, over the record that
// has oldFormula in the file as it is then; a new formula sorts the file.
EditOutcome WriteEditedRecord(ui::Console& c, core::Settings& settings, CompoundIndex& index,
                              const std::string& wanted, const std::string& oldFormula,
                              const ThermoRecord& record, bool* toldChanged, bool* toldStray) {
  for (;;) {
    DataFileWriter w;
    if (!BeginWrite(c, settings, index, w, toldChanged)) return EditOutcome::kMaskAgain;
    // Under the lock: the record shown is looked up again by its formula.
    int k = FindCompound(index, oldFormula);
    if (k != 0 && !RecordHasFormula(w, k, oldFormula)) {
      w.FillIndex(index);
      k = FindCompound(index, oldFormula);
    }
    if (k == 0) {
      w.End();
      ui::ErrorWindow(c, 5, 14, 76, 20, " Data file changed ",
                      {" " + oldFormula + " is no longer in " + settings.dataFileName + ";",
                       " another program has deleted it.  Nothing was written."},
                      true);
      return EditOutcome::kGiveUp;
    }
    if (record.formula != oldFormula && FindCompound(index, record.formula) != 0) {
      w.End();
      RenameRefusal(c, record.formula);
      return EditOutcome::kGiveUp;
    }
    const std::optional<RecordBytes> bytes = StoredBytes(settings, record);
    if (!bytes) return EditOutcome::kGiveUp;  // a value beyond the format: nothing written
    const std::vector<std::uint8_t> content = WithRecord(w, k, *bytes);
    if (record.formula != wanted) {
      ui::CloseWindow(c);
      ShowStrayBytes(c, w, SiblingFileName(settings.dataFileName, ".BAK"), toldStray);
      const SortOutcome outcome = SortLocked(c, settings, index, w, content);
      if (outcome == SortOutcome::kDone) return EditOutcome::kDone;
      ui::OpenWindow(c, 5, 6, 76, 20, " View or edit data for " + wanted + " ");
      if (outcome == SortOutcome::kFailed) return EditOutcome::kMaskAgain;
      continue;  // written meanwhile by a program that does not lock: once more
    }
    const platform::IoStatus s = w.Replace(content);
    if (s) {
      w.End();
      ui::CloseWindow(c);
      LoadCompoundIndex(settings, index);
      return EditOutcome::kDone;
    }
    if (s.err != platform::kChangedMeanwhile) {
      ShowFileError(c, s, settings.dataFileName);
      return EditOutcome::kMaskAgain;
    }
  }
}

}  // namespace

void EnterNewRecord(ui::Console& c, core::Settings& settings, CompoundIndex& index) {
  ui::OpenWindow(c, 5, 6, 76, 20, " New thermo data input ");
  int pass = 0;
  ThermoRecord record;
  std::optional<double> keptHeat;  // a negative -dHf the user has confirmed
  bool toldChanged = false, toldStray = false;
  for (;;) {
    if (!RecordMask(c, settings, record, pass == 0)) {
      ui::CloseWindow(c);
      return;
    }
    if (!chem::CheckFormula(c, record.formula)) continue;
    if (MeltingPointRefused(c, record)) {
      ++pass;  // back to the mask with the values typed
      continue;
    }
    if (record.minusDHf < 0 && record.minusDHf != keptHeat) {
      if (!KeepNegativeHeat(c, settings, record)) {
        ++pass;  // back to the mask with the values typed
        continue;
      }
      keptHeat = record.minusDHf;
    }
    // The lookup is made again under the writer's lock, on the file as it
    // is then; the question is asked without holding it.
    bool answeredYes = false;
    SortOutcome outcome = SortOutcome::kFailed;
    for (;;) {
      DataFileWriter w;
      if (!BeginWrite(c, settings, index, w, &toldChanged)) break;
      int k = FindCompound(index, record.formula);
      if (k != 0 && !RecordHasFormula(w, k, record.formula)) {
        w.FillIndex(index);
        k = FindCompound(index, record.formula);
      }
      if (k != 0 && !answeredYes) {
        w.End();
        answeredYes = OverwriteQuestion(c, record.formula);
        if (!answeredYes) break;
        continue;  // locked and looked up afresh
      }
      // A record whose values cannot be stored is not written, so the index
      // never names a record that is not in the file; the sort runs all the same.
      const std::optional<RecordBytes> bytes = StoredBytes(settings, record);
      const std::vector<std::uint8_t> content = bytes ? WithRecord(w, k, *bytes) : w.bytes();
      ShowStrayBytes(c, w, SiblingFileName(settings.dataFileName, ".BAK"), &toldStray);
      outcome = SortLocked(c, settings, index, w, content);
      if (outcome != SortOutcome::kChanged) break;
    }
    ++pass;
    if (outcome == SortOutcome::kDone) break;
    // Not written: back to the mask with the values typed.
  }
  ui::CloseWindow(c);
}

void ViewEditRecord(ui::Console& c, core::Settings& settings, CompoundIndex& index) {
  static const std::array<ui::EntryField, 1> prompt = {
      ui::TextField(2, 2, "Enter data entry to search for : ", 10, 10)};
  ui::OpenWindow(c, 17, 12, 73, 18, " Data record to search for ");
  std::array<std::uint8_t, 11> query{};
  int k = 0;
  std::string wanted;
  ThermoRecord record;
  for (;;) {
    ui::SetColours(c, ui::kGreen, ui::kYellow, true);
    ui::GotoXY(c, 2, 3);
    ui::WriteLn(c, "Hit <enter> to end, <esc> to clear field");
    ui::ShowFields(c, query, prompt);
    ui::EditFields(c, query, prompt, 53);
    wanted = ui::GetShortString(query);
    if (wanted.empty()) {
      ui::CloseWindow(c);
      return;
    }
    if (!chem::CheckFormula(c, wanted)) continue;
    k = ReadCurrentRecord(c, settings, index, wanted, &record);
    if (k < 0) {
      ui::CloseWindow(c);
      return;
    }
    if (k != 0) break;
    ui::SetColours(c, ui::kGreen, ui::kYellow, false);
    ui::GotoXY(c, 2, 3);
    ui::WriteLn(c, "Cannot find entry " + wanted + " in data file " + settings.dataFileName);
    c.screen.ClrEol();
    ui::Write(c, " Hit <esc> to resume ");
    ui::WaitForEsc(c);
  }
  ui::CloseWindow(c);
  ui::OpenWindow(c, 5, 6, 76, 20, " View or edit data for " + wanted + " ");
  ui::SetColours(c, ui::kGreen, ui::kYellow, true);
  const std::string oldFormula = record.formula;
  // The value as the mask holds it, rounded to what the record stores: an
  // unchanged negative value was confirmed when it was stored.
  double keptHeat = DecodeRecord(ToBytes(record)).minusDHf;
  bool toldChanged = false, toldStray = false;
  for (;;) {
    if (!RecordMask(c, settings, record, false) || !chem::CheckFormula(c, record.formula)) break;
    if (MeltingPointRefused(c, record)) continue;
    if (record.minusDHf < 0 && record.minusDHf != keptHeat) {
      if (!KeepNegativeHeat(c, settings, record)) continue;
      keptHeat = record.minusDHf;
    }
    const EditOutcome outcome =
        WriteEditedRecord(c, settings, index, wanted, oldFormula, record, &toldChanged, &toldStray);
    if (outcome == EditOutcome::kDone) return;  // the window is closed
    if (outcome == EditOutcome::kGiveUp) break;
  }
  ui::CloseWindow(c);
}

}  // namespace db
