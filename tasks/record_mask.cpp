#include <cstdio>
#include <optional>

#include "core/real6.h"
#include "tasks/db_tasks.h"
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

void EnterNewRecord(ui::Console& c, core::Settings& settings, CompoundIndex& index) {
  ui::OpenWindow(c, 5, 6, 76, 20, " New thermo data input ");
  int pass = 0;
  ThermoRecord record;
  std::optional<double> keptHeat;  // a negative -dHf the user has confirmed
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
    const int k = FindCompound(index, record.formula);
    if (k != 0) {
      const bool yes = OverwriteQuestion(c, record.formula);
      ++pass;
      if (!yes) continue;
      WriteThermoRecord(settings, k, record);
      break;
    }
    // A record whose values cannot be stored is not appended, so the index
    // never names a record that is not in the file.
    if (WriteThermoRecord(settings, 0, record)) index.entries.push_back(record.formula);
    break;
  }
  SortDatabase(c, settings, index);
  ui::CloseWindow(c);
}

void ViewEditRecord(ui::Console& c, core::Settings& settings, CompoundIndex& index) {
  static const std::array<ui::EntryField, 1> prompt = {
      ui::TextField(2, 2, "Enter data entry to search for : ", 10, 10)};
  ui::OpenWindow(c, 17, 12, 73, 18, " Data record to search for ");
  std::array<std::uint8_t, 11> query{};
  int k = 0;
  std::string wanted;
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
    k = FindCompound(index, wanted);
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
  ThermoRecord record = ReadThermoRecord(settings, k);
  const std::string oldFormula = record.formula;
  // The value as the mask holds it, rounded to what the record stores.
  const double storedHeat = DecodeRecord(ToBytes(record)).minusDHf;
  for (;;) {
    if (!RecordMask(c, settings, record, false) || !chem::CheckFormula(c, record.formula)) {
      ui::CloseWindow(c);
      return;
    }
    if (MeltingPointRefused(c, record)) continue;
    // An unchanged negative value was confirmed when it was stored.
    if (record.minusDHf >= 0 || record.minusDHf == storedHeat ||
        KeepNegativeHeat(c, settings, record)) {
      break;
    }
  }
  if (record.formula != oldFormula && FindCompound(index, record.formula) != 0) {
    RenameRefusal(c, record.formula);
    ui::CloseWindow(c);
    return;
  }
  WriteThermoRecord(settings, k, record);
  ui::CloseWindow(c);
  if (record.formula != wanted) {
    SortDatabase(c, settings, index);
  } else {
    LoadCompoundIndex(settings, index);
  }
}

}  // namespace db
