// Loading the formula index of a data file, and finding a formula in it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "db/thermo_file.h"
#include "db/thermo_record.h"
#include "platform/file_io.h"

namespace {

namespace fs = std::filesystem;

// A data file of n records in a fresh temporary directory, removed at the end.
class TempDataFile {
 public:
  // Writes records with the formulas X1 to Xn in that order, so the number in a formula is also
  // its 1-based place in the file.
  explicit TempDataFile(int n) {
    std::string tmpl = (fs::temp_directory_path() / "pyroma-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so it needs the string's own
    // buffer, and dir_ may be set only afterwards.
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir_ = tmpl;
    path_ = (dir_ / "THERMO.TRD").string();
    std::vector<std::uint8_t> bytes;
    // The cast comes before the multiplication, so the byte count is worked out in size_t rather
    // than int.
    bytes.reserve(static_cast<std::size_t>(n) * db::kRecordSize);
    for (int i = 1; i <= n; ++i) {
      db::ThermoRecord r;
      r.formula = "X" + std::to_string(i);
      r.minusDHf = i;
      r.a = 5.25;
      r.comment = "bench";
      db::RecordBytes b = *db::EncodeRecord(r);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    // Without the file the timings would mean nothing, so a failed write ends the program.
    if (!platform::ReplaceFile(path_, bytes)) std::abort();
  }
  // The file goes with the directory, so the object must live as long as its path is being read.
  ~TempDataFile() { fs::remove_all(dir_); }
  const std::string& path() const { return path_; }

 private:
  fs::path dir_;
  std::string path_;
};

void BM_LoadCompoundIndex(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TempDataFile file(n);
  core::Settings settings;
  settings.dataFileName = file.path();
  db::CompoundIndex index;
  for (auto _ : state) {
    db::LoadCompoundIndex(settings, index);
    benchmark::DoNotOptimize(index.entries.data());
  }
  // Checked once after the loop, outside the timing, so that a load with missing entries is
  // reported as an error instead of a fast result.
  if (index.count() != n) state.SkipWithError("wrong count");
  // Counts records rather than loads, which gives a rate that can be compared between the two file
  // sizes.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoadCompoundIndex)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The last formula: the worst case of the linear scan.
void BM_FindCompound(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TempDataFile file(n);
  core::Settings settings;
  settings.dataFileName = file.path();
  db::CompoundIndex index;
  // Loaded once before the loop; only the search is timed.
  db::LoadCompoundIndex(settings, index);
  const std::string last = "X" + std::to_string(n);
  for (auto _ : state) {
    int k = db::FindCompound(index, last);
    benchmark::DoNotOptimize(k);
  }
  // FindCompound's result is 1-based: with 1000 records, X1000 must be found at 1000.
  if (db::FindCompound(index, last) != n) state.SkipWithError("not found");
}
BENCHMARK(BM_FindCompound)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
