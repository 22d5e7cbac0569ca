// Sorting data files of 1000 and 100000 records: backup, heap sort, rewrite
// in sorted order and index reload, in a temporary directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/settings.h"
#include "db/thermo_file.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "tasks/db_tasks.h"
#include "ui/console.h"

namespace {

// Formulas of up to 10 characters from a few element symbols and digits;
// many repeat, as a real file's never do, so ties are exercised too.
std::string RandomFormula(std::mt19937& rng) {
  static const char* const kSymbols[] = {"Al", "B",  "C", "Ca", "Co", "Cr", "Fe", "N",
                                         "Na", "Nb", "O", "Si", "Ti", "W",  "Zr"};
  std::uniform_int_distribution<int> symbol(0, 14), digit(0, 9), parts(1, 4);
  std::string f;
  for (int k = parts(rng); k > 0; --k) {
    std::string piece = kSymbols[symbol(rng)];
    if (digit(rng) > 4) piece += static_cast<char>('0' + digit(rng));
    if (f.size() + piece.size() > 10) break;
    f += piece;
  }
  return f.empty() ? "C" : f;
}

void BM_SortDatabase(benchmark::State& state) {
  // A folder of its own, so two runs side by side never share a data file.
  std::string tmpl = (std::filesystem::temp_directory_path() / "pyroma-sort-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  const std::filesystem::path dir = tmpl;
  const std::string data = (dir / "THERMO.TRD").string();

  std::mt19937 rng(42);
  std::string original;
  for (int64_t k = 0; k < state.range(0); ++k) {
    db::ThermoRecord r;
    r.formula = RandomFormula(rng);
    r.minusDHf = static_cast<double>(k);
    r.comment = "benchmark record";
    const db::RecordBytes bytes = *db::EncodeRecord(r);
    original.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  platform::Screen screen;
  platform::ScriptKeyboard keys;
  ui::Console console(screen, keys);
  ui::InitWindows(console);
  core::Settings settings;
  settings.dataFileName = data;
  db::CompoundIndex index;

  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(data, std::ios::binary | std::ios::trunc) << original;
    db::LoadCompoundIndex(settings, index);
    state.ResumeTiming();
    db::SortDatabase(console, settings, index);
    benchmark::DoNotOptimize(index.entries.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SortDatabase)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
