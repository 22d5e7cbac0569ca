// The commands behind app::RunCommandLine, one routine each, and the texts
// they share.  The option parsing (cli.cpp) fills the option records; each
// routine writes its result to out, its message to err, and returns the exit
// code.  Kept apart from the parser so that the tests call them directly.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli.h"
#include "calc/calc_error.h"
#include "chem/chem_error.h"
#include "core/error_text.h"
#include "core/settings.h"
#include "platform/file_io.h"

namespace app::cli {

struct Streams {
  std::ostream& out;
  std::ostream& err;
};

inline constexpr const char* kDefaultDataFile = "THERMO.TRD";

struct CalcOptions {
  std::string equation;
  std::string dataFile = kDefaultDataFile;
  double t0 = 298.15;  // as typed; rounded as the dialog rounds it
  bool solidModel = false;
  bool joule = false;
  bool noBalanceCheck = false;
  bool json = false;
  std::string model = "record";  // or "phases"
  std::string nasaFile;          // empty: the shipped NASA Glenn data
  bool batch = false;  // calc --batch: one case a line from batchFile ("-": standard input)
  std::string batchFile;
};

struct SeriesOptions {
  CalcOptions calc;
  std::string csvFile;  // empty: CSV on standard output
  std::string pngFile;  // empty: no picture
  double to = 1000;     // t0 series: the last initial temperature, K
  double step = 10;     // t0 series: the step, K
};

enum class SeriesKind { kHeat, kFiller, kInitial };

int RunCalc(const CalcOptions& o, Streams io);
// calc --batch: every case of o.batchFile with the options of o, one CSV row
// (or JSON object) a line; exit 1 when any line was refused.
int RunCalcBatch(const CalcOptions& o, Streams io);
int RunSeries(SeriesKind kind, const SeriesOptions& o, Streams io);
int RunWeight(const std::vector<std::string>& formulas, bool json, Streams io);
int RunDbList(const std::string& dataFile, bool joule, Streams io);
int RunDbExport(const std::string& dataFile, const std::string& csvFile, Streams io);
int RunDbImport(const std::string& csvFile, const std::string& outFile, bool force, Streams io);

struct NasaImportOptions {
  std::string file;                  // empty: DefaultNasaFile()
  std::vector<std::string> species;  // comma-separated lists of formulas; none: every family
  std::string report;                // empty: no report
  std::string out;
  bool force = false;
};
// The installed NASA Glenn file, or the one of the source tree when the
// program runs from its build folder.
std::string DefaultNasaFile();
int RunDbImportNasa(const NasaImportOptions& o, Streams io);

// --- Shared pieces (cli_output.cpp) -------------------------------------

// A decimal number as a person types it: an optional sign, digits with an
// optional point, an optional exponent; blanks (spaces, tabs) on either side
// are ignored alike.  Nullopt for anything else: empty, hex, inf, nan, units.
std::optional<double> DecimalNumber(std::string_view text);

// The settings a command runs with (defaults, then the options).
core::Settings CommandSettings(const CalcOptions& o);

// 17 significant digits, locale-free: the exact double, "298" or "0.010000000000005116".
std::string FullPrecision(double v);

// The program's texts are CP437, as the screen and the data files hold them;
// what the command line reads and writes is UTF-8.  Utf8 converts a program
// text for output; ProgramText converts a typed text (an equation, a formula)
// for the program, naming on err the first character CP437 lacks; LossyProgramText
// puts "?" in the place of such characters, for echoing a refused line.
std::string Utf8(std::string_view cp437);
bool ProgramText(std::string& text, std::string_view what, std::ostream& err);
std::string LossyProgramText(std::string_view utf8);

// An error window as text for standard error (UTF-8): "pyroma: " and the title
// without its outer blanks, then each row on a line of its own as the window
// shows it (rows begin with a blank).
std::string WindowText(std::string_view title, const std::vector<std::string>& rows);
// The rows of chem's and calc's describers, which the dialogs show too.
std::string ErrorWindowText(const core::ErrorText& text);
std::string ChemErrorText(const chem::ChemError& e);
std::string CalcErrorText(const calc::CalcError& e, const core::Settings& settings);
// The missing or unreadable file: "pyroma: Could not open file NAME: reason".
std::string CannotOpenText(std::string_view name, const platform::IoStatus& s);
// A data file of `size` bytes that ends with bytes too few for a record,
// which every command passes over: "pyroma: warning: NAME ends with 50 bytes
// that are no whole record; they are left out".  Empty for whole records.
std::string StrayBytesWarning(std::string_view name, std::uint64_t size);

// A failed file call as the fatal path words it:
// "PYROMA: I/O error 21 (Is a directory): reading NAME".
std::string IoErrorText(const platform::IoStatus& s, std::string_view path);

// Checks that path can be opened for reading (never creating it); on failure
// writes CannotOpenText to err and returns false.
bool CheckReadable(const std::string& path, std::ostream& err);
// The whole file at path, after CheckReadable; false with the message on err.
bool ReadInputFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::ostream& err);

// Before a data file is written to path: the temporary files that ended
// imports left beside it (a killed process cannot remove its own) are
// removed, and counted on err: "pyroma: 1 temporary file of an ended program
// removed beside OUT.TRD".  Nothing for the standard output or a device.
void RemoveLeftoversBeside(const std::string& path, std::ostream& err);

// True for the names that stand for the standard output: none, or "-".
bool IsStandardOutput(std::string_view path);

// Writes text to path through a temporary file and a rename (a device or
// FIFO written through), or to out when IsStandardOutput(path).  False
// (message on err) when it cannot be written.  Given `existed`, nothing that
// is there is replaced: a name that exists when the new file is complete
// (someone was first) is left alone, *existed set and "exists" said.
bool WriteOutput(const std::string& path, std::string_view text, Streams io,
                 bool* existed = nullptr);

// The same for output made piece by piece, so that it is never held whole:
// `produce` hands each piece to its emit function and returns false after
// writing its own message to err (the output is then not completed, a file
// not replaced).  emit returns false when the output cannot take more; the
// producer then stops and returns true, and the output's error is reported.
using Emit = std::function<bool(std::string_view)>;
bool WriteOutputStreamed(const std::string& path, Streams io,
                         const std::function<bool(const Emit&)>& produce, bool* existed = nullptr);

// A data file made piece by piece, as the imports write OUT.TRD.  Without
// force like WriteOutputStreamed with `existed` (*refused for "exists").
// With force the file is replaced under the lock every writer of a data file
// takes; when another program holds it longer than a writer waits, nothing is
// written, "being changed" is said and *refused set.
bool WriteDataFile(const std::string& path, Streams io,
                   const std::function<bool(const Emit&)>& produce, bool force, bool* refused);

// True when out still holds no error after a flush; otherwise says so on err.
bool FlushedOk(Streams io);

}  // namespace app::cli
