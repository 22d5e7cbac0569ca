// Reading the whole NASA Glenn thermo.inp (2100 records, 1.2 MB): from the
// file, and from text already in memory.  The goal is under 20 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace
