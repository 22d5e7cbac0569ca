// Reading the whole NASA Glenn thermo.inp (2100 records, 1.2 MB): from the
// file, and from text already in memory.  The goal is under 20 ms.  And the
// boiling points kept between runs: made once from a whole read, read back
// by every later calculation, whose start-up they must not weigh on (a few
// tens of microseconds).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "nasa/boiling_cache.h"
#include "nasa/glenn.h"
#include "platform/file_io.h"

namespace {

const char kFile[] = PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp";

void BM_ReadNasaFile(benchmark::State& state) {
  for (auto _ : state) {
    nasa::ReadResult r = nasa::ReadDatabaseFile(kFile);
    if (!r.ok()) state.SkipWithError(r.error->message.c_str());
    benchmark::DoNotOptimize(r.database.families.data());
  }
}
BENCHMARK(BM_ReadNasaFile)->Unit(benchmark::kMillisecond);

void BM_ReadNasaText(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  if (!platform::ReadWholeFile(kFile, &bytes).ok()) state.SkipWithError("cannot read thermo.inp");
  const std::string text(bytes.begin(), bytes.end());
  for (auto _ : state) {
    nasa::ReadResult r = nasa::ReadDatabase(text);
    benchmark::DoNotOptimize(r.database.families.data());
  }
}
BENCHMARK(BM_ReadNasaText)->Unit(benchmark::kMillisecond);

void BM_BoilingTableOfWholeRead(benchmark::State& state) {
  const nasa::ReadResult r = nasa::ReadDatabaseFile(kFile);
  if (!r.ok()) state.SkipWithError(r.error->message.c_str());
  for (auto _ : state) {
    nasa::BoilingTable table = nasa::BoilingTable::Of(r.database);
    benchmark::DoNotOptimize(table.entries.size());
  }
}
BENCHMARK(BM_BoilingTableOfWholeRead)->Unit(benchmark::kMillisecond);

void BM_LoadBoilingCache(benchmark::State& state) {
  const nasa::ReadResult r = nasa::ReadDatabaseFile(kFile);
  const std::optional<nasa::SourceStamp> stamp = nasa::SourceStampOf(kFile);
  const std::string dir = (std::filesystem::temp_directory_path() / "pyroma-bench-cache").string();
  const std::string cache = dir + "/pyroma/nasa-boiling-points";
  if (!r.ok() || !stamp ||
      !nasa::StoreBoilingCache(cache, *stamp, nasa::BoilingTable::Of(r.database)))
    state.SkipWithError("cannot make the cache");
  for (auto _ : state) {
    // What a calculation pays: the NASA file's stamp and the cache's read.
    std::optional<nasa::BoilingTable> t =
        nasa::LoadBoilingCache(cache, *nasa::SourceStampOf(kFile));
    if (!t) state.SkipWithError("the cache was not taken");
    benchmark::DoNotOptimize(t);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadBoilingCache)->Unit(benchmark::kMicrosecond);

}  // namespace
