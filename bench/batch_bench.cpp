// pyroma calc --batch end to end in process: the data file built from the
// starter data, a batch file of record-model lines, the CSV (or JSON lines)
// written to memory.  items_per_second is lines a second; the goal is at
// least 100 000.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/cli.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 6000;

// The classic reactions of the starter data, a quarter of them at a t0 of their own.
const char* const kEquations[] = {
    "1 Ti + 2 B = 1 TiB2",
    "1 Ti + 1 C = 1 TiC",
    "2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe",
    "1 ZrB2 + 2 Al + 1 WO3 + 1 C = 1 ZrB2 + 1 Al2O3 + 1 WC",
    "1 Ti + 2 Si = 1 TiSi2",
    "1 Ni + 1 Al = 1 NiAl",
};

class BatchFiles {
 public:
  BatchFiles() {
    std::string tmpl = (fs::temp_directory_path() / "pyroma_batch_bench_XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = tmpl;
    std::ostringstream out, err;
    if (app::RunCommandLine(
            {"pyroma", "db", "import", PYROMA_SOURCE_DIR "/data/thermo.csv", Data()}, out, err) !=
        0)
      throw std::runtime_error(err.str());
    std::ofstream lines(Lines());
    for (int i = 0; i < kLines; ++i) {
      lines << kEquations[i % std::size(kEquations)];
      if (i % 4 == 3) lines << '\t' << 298 + i % 700;
      lines << '\n';
    }
  }
  ~BatchFiles() { fs::remove_all(dir_); }
  std::string Data() const { return (dir_ / "THERMO.TRD").string(); }
  std::string Lines() const { return (dir_ / "lines.txt").string(); }

 private:
  fs::path dir_;
};

void BM_Batch(benchmark::State& state) {
  static const BatchFiles files;
  std::vector<std::string> args = {"pyroma",     "calc",    "--data",
                                   files.Data(), "--batch", files.Lines()};
  if (state.range(0) == 0) args.push_back("--solid-model");
  if (state.range(1) != 0) args.push_back("--json");
  for (auto _ : state) {
    std::ostringstream out, err;
    if (app::RunCommandLine(args, out, err) != 0) state.SkipWithError(err.str().c_str());
    benchmark::DoNotOptimize(out.str().size());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_Batch)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"strictCpm", "json"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
