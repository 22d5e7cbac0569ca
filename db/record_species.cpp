#include "db/record_species.h"

#include <cstdint>
#include <utility>

#include "platform/file_io.h"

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
  const std::string& name = settings_.dataFileName;
  platform::File file;
  if (platform::IoStatus s = platform::OpenFile(name, platform::OpenMode::kRead, &file); !s) {
    FatalFileError(s, name);
  }
  std::uint64_t size = 0;
  if (platform::IoStatus s = file.Size(&size); !s) FatalFileError(s, name);
  const std::uint64_t count = size / kRecordSize;
  if (static_cast<std::uint64_t>(k) <= count) {
    ThermoRecord r = ReadThermoRecord(file, name, settings_.unitsCal, k);
    if (r.formula == formula) return SpeciesDataOf(r, name);
  }
  // Another program changed the file since the index was loaded: the
  // record at the old position is some other compound's, so the formula is
  // looked up in the file as it is now.
  for (std::uint64_t n = 1; n <= count; ++n) {
    ThermoRecord r = ReadThermoRecord(file, name, settings_.unitsCal, static_cast<int>(n));
    if (r.formula == formula) return SpeciesDataOf(r, name);
  }
  return std::nullopt;
}

}  // namespace db
