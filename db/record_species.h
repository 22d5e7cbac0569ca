// The data file as a source of species data: one implementation of
// chem::SpeciesLookup.
//
// A species is the first record whose formula equals the one asked for, byte
// for byte (FindCompound over the CompoundIndex); its eight numbers are read
// from the file at that moment, in the user's energy unit, and its source is
// the data file's name.  A record that no longer has the formula (another
// program changed the file since the index was loaded) sends the lookup
// through the file as it is now.  The tasks and the command line make one over the
// current data file and hand it to the calculation, which knows only the
// interface.  As every record read, an I/O error takes the fatal path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chem/species_data.h"
#include "core/settings.h"
#include "db/thermo_file.h"
#include "db/thermo_record.h"

namespace db {

// The numbers of a record (in whatever unit it holds) as species data.
chem::SpeciesData SpeciesDataOf(const ThermoRecord& record, std::string source);
// The numeric data of record k in the current energy unit, as species data
// whose source is the data file's name.
chem::SpeciesData ReadThermoData(const core::Settings& settings, int k);

class RecordSpeciesLookup final : public chem::SpeciesLookup {
 public:
  // The settings (data file name, energy unit) and the index are read at
  // every Find: both must outlive the lookup.
  RecordSpeciesLookup(const core::Settings& settings, const CompoundIndex& index)
      : settings_(settings), index_(index) {}

  std::optional<chem::SpeciesData> Find(std::string_view formula) const override;

 private:
  const core::Settings& settings_;
  const CompoundIndex& index_;
};

}  // namespace db
