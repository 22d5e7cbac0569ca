// The index load on arbitrary file contents: the input is written as the data
// file, then loaded as the main loop loads it.
//
// Invariants: the index holds size div 105 formulas, each the formula of its
// record as the codec decodes it; the file is not changed (a shorter tail
// included); the reload flag is cleared; no I/O error is reported; every
// formula is found at its first occurrence.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/settings.h"
#include "db/thermo_file.h"
#include "db/thermo_record.h"
#include "fuzz/fuzz_support.h"
#include "platform/fatal.h"
#include "platform/file_io.h"

namespace {

// One private directory per fuzzing process, on a memory file system when
// there is one; removed when the process ends normally.
const std::string& DataFileName() {
  // Never destroyed: the exit handler below still needs it.
  static const std::string& name = *new std::string([] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string dir = std::string(base) + "/pyroma-fuzz-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr) std::abort();
    std::atexit([] {
      const std::string& file = DataFileName();
      std::remove(file.c_str());
      rmdir(file.substr(0, file.rfind('/')).c_str());
    });
    platform::SetFatalHandler([](int errnum, std::string_view context) {
      std::fprintf(stderr, "unexpected fatal path: %s\n",
                   platform::FatalMessage(errnum, context).c_str());
      std::abort();
    });
    return dir + "/THERMO.TRD";
  }());
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& name = DataFileName();
  const std::vector<std::uint8_t> content(data, data + size);
  {
    platform::File file;
    FUZZ_CHECK(platform::OpenFile(name, platform::OpenMode::kCreateTruncate, &file).ok());
    FUZZ_CHECK(file.WriteAt(0, content).ok());
    FUZZ_CHECK(file.Close().ok());
  }

  core::Settings settings;
  settings.dataFileName = name;
  settings.reloadIndex = true;
  db::CompoundIndex index;
  index.entries.assign(3, "stale");
  db::LoadCompoundIndex(settings, index);

  FUZZ_CHECK(!settings.reloadIndex);
  FUZZ_CHECK(static_cast<std::size_t>(index.count()) == size / db::kRecordSize);
  for (int k = 0; k < index.count(); ++k) {
    const db::ThermoRecord r =
        db::DecodeRecord(db::RecordAt({data, size}, static_cast<std::size_t>(k) * db::kRecordSize));
    FUZZ_CHECK(index.entries[static_cast<std::size_t>(k)] == r.formula);
    const int found = db::FindCompound(index, r.formula);
    FUZZ_CHECK(found >= 1 && found <= k + 1);
    FUZZ_CHECK(index.entries[static_cast<std::size_t>(found - 1)] == r.formula);
  }

  std::vector<std::uint8_t> after;
  FUZZ_CHECK(platform::ReadWholeFile(name, &after).ok());
  FUZZ_CHECK(after == content);
  return 0;
}
