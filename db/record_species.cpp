#include "db/record_species.h"

#include <utility>

namespace db {

chem::SpeciesData SpeciesDataOf(const ThermoRecord& r, std::string source) {
  return chem::SpeciesData{r.minusDHf, r.a, r.b, r.c, r.d, r.tm, r.dHm, r.cpm, std::move(source)};
}

chem::SpeciesData ReadThermoData(const core::Settings& settings, int k) {
  return SpeciesDataOf(ReadThermoRecord(settings, k), settings.dataFileName);
}

std::optional<chem::SpeciesData> RecordSpeciesLookup::Find(std::string_view formula) const {
  const int k = FindCompound(index_, formula);
  if (k == 0) return std::nullopt;
  return ReadThermoData(settings_, k);
}

}  // namespace db
