// The shipped starter database: its adiabatic temperatures against the same
// balance on the exact NASA Glenn polynomials, and the heat capacity of every
// row where the calculation uses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "db/record_csv.h"
#include "platform/test_env.h"
#include "platform/test_temp_dir.h"

namespace app {
namespace {

namespace fs = std::filesystem;

using platform::FileBytes;

const fs::path kStarter = fs::path(PYROMA_SOURCE_DIR) / "data" / "thermo.csv";

TEST(StarterData, RecordModelFollowsTheExactNasaBalance) {
  const platform::TempDir temp;
  const platform::TempDir cacheDir;
  const platform::ScopedEnv cacheHome("XDG_CACHE_HOME", cacheDir.Path("cache"));
  const std::string data = temp.Path("THERMO.TRD");
  std::ostringstream out, err;
  ASSERT_EQ(RunCommandLine({"pyroma", "db", "import", kStarter.string(), data}, out, err), 0)
      << err.str();
  // Reactants at 298.15 K, products as written, every phase of each product
  // with its own polynomials: tests/reference/nasa_balance.py.
  struct Case {
    const char* equation;
    double nasa_kelvin;
  };
  const Case cases[] = {
      {"1 Ti + 2 B = 1 TiB2", 3193.00},
      {"1 Ti + 1 C = 1 TiC", 3290.00},
      {"1 Zr + 1 C = 1 ZrC", 3764.53},
      {"1 Ta + 1 C = 1 TaC", 2902.32},
      {"1 Si + 1 C = 1 SiC", 1873.09},
      {"1 W + 1 C = 1 WC", 1171.19},
      {"2 Al + 1 Cr2O3 = 1 Al2O3 + 2 Cr", 2327.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    std::ostringstream o, e;
    ASSERT_EQ(RunCommandLine({"pyroma", "calc", "--data", data, "--json", c.equation}, o, e), 0)
        << e.str();
    const double t = nlohmann::json::parse(o.str())["adiabaticTemperature"]["value"].get<double>();
    EXPECT_NEAR(t, c.nasa_kelvin, 0.005 * c.nasa_kelvin);
  }
}

TEST(StarterData, HeatCapacityStaysPositiveAndBoundedToAThousandKelvinAboveTm) {
  const std::string text = FileBytes(kStarter);
  const db::CsvImport rows = db::RecordsFromCsv(text);
  ASSERT_TRUE(rows.ok()) << rows.error->line << ": " << rows.error->message;
  ASSERT_GE(rows.records.size(), 300u);
  for (const db::ThermoRecord& r : rows.records) {
    auto cp = [&](double t) {
      return r.a + r.b * 1e-3 * t + r.c * 1e5 / (t * t) + r.d * 1e-6 * t * t;
    };
    // A gas has no melting point: its fit reaches 4000 K.
    const double tm = r.tm > 0 ? r.tm : 4000.0;
    const double at_tm = cp(tm);
    for (double t = 298.15; t <= tm + 1000; t += 1) {
      const double v = cp(t);
      if (v > 0 && v <= 3 * at_tm) continue;
      ADD_FAILURE() << r.formula << ": Cp " << v << " at " << t << " K, " << at_tm << " at Tm";
      break;
    }
  }
}

}  // namespace
}  // namespace app
