// The option parser of the command line (CLI11) and the dispatch to the
// commands of cli_commands.h.
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>

#include "app/cli_commands.h"
#include "platform/fatal.h"

#ifndef PYROMA_VERSION
// Must be a string literal, because --version joins it to "pyroma " by placing the two literals
// side by side. A build that defines no version prints "pyroma unknown".
#define PYROMA_VERSION "unknown"
#endif

namespace app {
namespace {

using cli::CalcOptions;

// The numbers must stay in step with kExitResult, kExitBadInput and kExitIoError in cli.h; nothing
// ties this text to them.
constexpr const char* kFooter =
    "Exit status: 0 a result, 1 bad input (usage, equation, formula, data, CSV),\n"
    "2 an I/O error.  Without arguments pyroma starts the interactive program.\n"
    "See pyroma(1) for the details and examples.";

// The equation may be given as one quoted argument or as several words.
std::string JoinWords(const std::vector<std::string>& words) {
  // The blank depends on the text so far, not on the word's position, so one quoted argument comes
  // back unchanged and the words "1 Ti", "+", "2 Si" give "1 Ti + 2 Si". No words give an empty
  // text.
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// The option is bound to the caller's string, which must live until the parse is over. Without
// --data the string keeps the value it had before, so the default is whatever the caller put
// there.
void AddDataOption(CLI::App* sub, std::string& dataFile) {
  sub->add_option("--data", dataFile,
                  "Data file to read (default THERMO.TRD in the working directory); "
                  "it is never written or created")
      ->type_name("FILE");
}

// batchFile: the command takes --batch FILE instead of an equation.
void AddCalcOptions(CLI::App* sub, CalcOptions& o, std::vector<std::string>& words,
                    std::string* batchFile = nullptr) {
  // Binding to a vector is what lets the equation arrive unquoted as several words; Dispatch joins
  // them again after the parse.
  CLI::Option* equation =
      sub->add_option("equation", words,
                      "The reaction equation: coefficient, formula, operator, e.g. "
                      "\"1 Ti + 2 Si = 1 TiSi2\" (at most 5 species a side, 66 characters)")
          ->type_name("EQUATION");
  // With --batch on offer the parser can no longer demand an equation. Giving both is refused by
  // excludes below; giving neither passes the parser and is caught in Dispatch.
  if (!batchFile) {
    equation->required();
  } else {
    sub->add_option("--batch", *batchFile,
                    "One case a line from FILE (- for standard input): an equation, or an "
                    "equation, a tab and t0; blank lines and lines starting with # are skipped. "
                    "Writes a CSV row (with --json a JSON object) for each; the options apply "
                    "to every line")
        ->type_name("FILE")
        ->excludes(equation);
  }
  AddDataOption(sub, o.dataFile);
  // A function option, so that the text goes through DecimalNumber instead of CLI11's own
  // conversion to double. The callback holds a reference to o, which must therefore outlive the
  // parse.
  sub->add_option_function<std::string>(
         "--t0",
         [&o](const std::string& text) {
           // The batch reader uses the same function for the field after the tab, so both places
           // accept the same spellings of a number.
           const std::optional<double> t0 = cli::DecimalNumber(text);
           // Only text that is not a number is refused here, as a parse error with exit code 1.
           // The range is not checked at this point: 0.5 passes and is left to the calculation to
           // refuse.
           if (!t0) throw CLI::ConversionError("--t0", std::vector<std::string>{text});
           o.t0 = *t0;
         },
         "Initial temperature in K, a decimal number, 298 to 6000 (default 298.15); the record "
         "model rounds it to whole kelvin, a half to the even neighbour, as in the dialog, the "
         "phases model takes it as given")
      ->type_name("K");
  sub->add_flag("--solid-model", o.solidModel,
                "Solid model: the setting \"Strict use of cp(m)\" off (default: melting model)");
  // The check runs during the parse, so a value given here that is neither of the two words ends
  // the command with exit code 1 before any calculation starts.
  sub->add_option("--model", o.model,
                  "The model: record (the data file's records, one melting point each; the "
                  "default) or phases (every phase change of the NASA Glenn data, boiling of "
                  "elements included)")
      ->check(CLI::IsMember({"record", "phases"}))
      ->type_name("MODEL");
  sub->add_option("--nasa", o.nasaFile,
                  "The NASA Glenn thermo.inp to read (default: the copy shipped with pyroma)")
      ->type_name("FILE");
  sub->add_flag("--joule", o.joule, "Joule-based units (kJ/mol, J/(K mol)) instead of calories");
  sub->add_flag("--no-balance-check", o.noBalanceCheck, "Do not check the element balance");
  sub->add_flag("--json", o.json,
                "Machine output: every figure with its unit, at full precision (17 significant "
                "digits)");
}

// A mistyped or missing command (pyroma calcc, pyroma db lst, pyroma series)
// is named as such, with the commands there are, rather than as "A
// subcommand is required".
std::string CommandRefusal(const CLI::App& app) {
  // Walks down from the program to the deepest command that was recognised and collects the names
  // on the way. For "pyroma db lst" it stops at db with the path "db"; for "pyroma calcc" it stays
  // at the top with an empty path.
  const CLI::App* at = &app;
  std::string path;
  for (const CLI::App* next = at; next != nullptr;) {
    at = next;
    next = nullptr;
    // With an empty filter CLI11 returns all the subcommands defined at this level, parsed or not;
    // the call without an argument returns just the parsed ones. Hence the test of parsed() on
    // each.
    for (const CLI::App* sub : at->get_subcommands({}))
      if (sub->parsed()) next = sub;
    if (next != nullptr) path += (path.empty() ? "" : " ") + next->get_name();
  }
  const std::vector<const CLI::App*> commands = at->get_subcommands({});
  // An empty result means that no command name is at fault, and the caller then prints the
  // parser's own message. "pyroma weight" without a formula ends here: weight has no subcommands,
  // so the missing thing is its argument.
  if (commands.empty() || !at->get_subcommands().empty()) return {};
  // Joins the names with commas and puts the given word before the last one: for series, " or "
  // gives "heat, filler or t0".
  auto names = [&](const char* last) {
    std::string text;
    for (std::size_t i = 0; i < commands.size(); ++i) {
      if (i > 0) text += i + 1 == commands.size() ? last : ", ";
      text += commands[i]->get_name();
    }
    return text;
  };
  // The words the parser could not place at this level; the first of them is taken as the mistyped
  // command.
  const std::vector<std::string> rest = at->remaining();
  std::string text;
  if (rest.empty()) {
    if (path.empty()) return {};
    text = path + " needs a command: " + names(" or ");
  } else if (rest.front().starts_with("-")) {
    // An unknown option is not a mistyped command, so the parser's message stands.
    return {};
  } else if (path.empty()) {
    text = "no command " + rest.front() + "; the commands are " + names(" and ");
  } else {
    text = path + " has no command " + rest.front() + "; its commands are " + names(" and ");
  }
  return "pyroma: " + text + "\nRun with --help for more information.\n";
}

// Works in three stages: it describes the commands and binds their options to local variables,
// lets CLI11 fill these, then hands the variables of the one parsed command to its Run function.
// The return value is the exit code of the process.
int Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "PYROMA computes the adiabatic temperature of exothermic solid reactions.\n"
      "Without arguments it starts the interactive program; with a command it\n"
      "computes for scripts, with the dialogs' own rules and messages.",
      "pyroma"};
  app.set_version_flag("--version", "pyroma " PYROMA_VERSION);
  // Exactly one command is accepted. Its absence raises the RequiredError that CommandRefusal
  // turns into a clearer message.
  app.require_subcommand(1);
  app.footer(kFooter);
  // Gives parser errors the same "pyroma: " start as the messages written by hand below.
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return "pyroma: " + std::string(e.what()) + "\nRun with --help for more information.\n";
  });

  // CLI11 keeps references to these variables and writes to them during the parse, so they, like
  // the option variables further down, must be declared in this scope and not in an inner block.
  CalcOptions calcOptions;
  std::vector<std::string> calcWords;
  CLI::App* calcCmd = app.add_subcommand(
      "calc", "Single-step calculation: prints the result rows of the reaction window");
  AddCalcOptions(calcCmd, calcOptions, calcWords, &calcOptions.batchFile);

  CLI::App* seriesCmd = app.add_subcommand(
      "series",
      "A series as CSV (point, temperature, diluent amount or heat; point, T0, temperature)");
  seriesCmd->require_subcommand(1);
  // Each series command has its own set, so that a default or an option of one cannot reach
  // another.
  cli::SeriesOptions heatOptions, fillerOptions, initialOptions;
  std::vector<std::string> heatWords, fillerWords, initialWords;
  CLI::App* heatCmd = seriesCmd->add_subcommand(
      "heat", "Temperature vs. heat of reaction, with a plateau at each melting point");
  CLI::App* fillerCmd = seriesCmd->add_subcommand(
      "filler", "Adiabatic temperature vs. the amount of the first diluent, 0 to 10 mol");
  CLI::App* initialCmd = seriesCmd->add_subcommand(
      "t0", "Adiabatic temperature vs. the initial temperature (preheating), from --t0 up");
  initialCmd
      ->add_option("--to", initialOptions.to, "The last initial temperature in K (default 1000)")
      ->type_name("K");
  initialCmd->add_option("--step", initialOptions.step, "The step in K (default 10)")
      ->type_name("K");
  // The tuples are copied into the list and again into the loop variables. They carry pointers so
  // that the options still bind to the variables above; bound to copies, they would refer to
  // objects gone after the loop.
  for (auto [sub, o, words] : {std::tuple{heatCmd, &heatOptions, &heatWords},
                               std::tuple{fillerCmd, &fillerOptions, &fillerWords},
                               std::tuple{initialCmd, &initialOptions, &initialWords}}) {
    AddCalcOptions(sub, o->calc, *words);
    sub->add_option("--csv", o->csvFile, "Write the CSV to FILE instead of the standard output")
        ->type_name("FILE");
    sub->add_option("--png", o->pngFile,
                    "Also draw the plot screen (grid on, line mode) and save it as PNG")
        ->type_name("FILE");
  }

  std::vector<std::string> formulas;
  bool weightJson = false;
  CLI::App* weightCmd = app.add_subcommand("weight", "Formula weights in g/mol");
  weightCmd->add_option("formula", formulas, "Chemical formulas, e.g. Al2O3 H2O")
      ->required()
      ->type_name("FORMULA");
  weightCmd->add_flag("--json", weightJson, "Machine output at full precision");

  CLI::App* dbCmd =
      app.add_subcommand("db", "The records of a data file: list, export, import, import-nasa");
  dbCmd->require_subcommand(1);
  std::string listData = cli::kDefaultDataFile;
  bool listJoule = false;
  CLI::App* listCmd =
      dbCmd->add_subcommand("list", "The records in the columns of the screen list");
  AddDataOption(listCmd, listData);
  listCmd->add_flag("--joule", listJoule, "Joule-based units");
  std::string exportData = cli::kDefaultDataFile, exportCsv;
  CLI::App* exportCmd = dbCmd->add_subcommand(
      "export",
      "The records as CSV in calorie units, each number the shortest decimal stored as the same "
      "bytes");
  AddDataOption(exportCmd, exportData);
  exportCmd->add_option("--csv", exportCsv, "Write the CSV to FILE instead of the standard output")
      ->type_name("FILE");
  std::string importCsv, importOut;
  bool importForce = false;
  CLI::App* importCmd = dbCmd->add_subcommand(
      "import",
      "Builds a data file from CSV, sorted as the program sorts; refuses bad rows "
      "with their line number");
  importCmd
      ->add_option("csv", importCsv,
                   "CSV with the header " +
                       std::string("formula,minus_dHf_kcal,a,b,c,d,tm_K,dHm_kcal,cpm,comment"))
      ->required()
      ->type_name("CSV");
  // Positionals are filled in the order they are added: first the CSV to read, then the file to
  // write. Swapping the two calls would swap input and output.
  importCmd->add_option("out", importOut, "The data file to write, e.g. THERMO.TRD")
      ->required()
      ->type_name("OUT.TRD");
  importCmd->add_flag("--force", importForce, "Replace OUT.TRD when it exists");
  cli::NasaImportOptions nasaOptions;
  CLI::App* nasaCmd = dbCmd->add_subcommand(
      "import-nasa",
      "Builds a data file from the NASA Glenn database: one record per condensed family with a "
      "phase at 298.15 K, its heat content fitted to 298.15 K ... Tm");
  // The default path is put into the help text here, before the parse, so DefaultNasaFile runs for
  // every command. It does not set nasaOptions.file.
  nasaCmd
      ->add_option("--file", nasaOptions.file,
                   "The NASA Glenn thermo.inp to read (default " + cli::DefaultNasaFile() + ")")
      ->type_name("F");
  nasaCmd
      ->add_option("--species", nasaOptions.species,
                   "Only these formulas, as the program writes them: Fe,Al2O3")
      ->type_name("A,B,...");
  nasaCmd->add_option("--report", nasaOptions.report, "Write the fit report as CSV to FIT.csv")
      ->type_name("FIT.csv");
  nasaCmd->add_option("out", nasaOptions.out, "The data file to write, e.g. THERMO.TRD")
      ->required()
      ->type_name("OUT.TRD");
  nasaCmd->add_flag("--force", nasaOptions.force, "Replace OUT.TRD when it exists");

  // The pointers lead into the strings of args, which must stay unchanged until the parse is over.
  // args[0] takes the place of the program name, which CLI11 does not parse.
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    // CLI11 raises the same error type for a missing command and for a missing required argument;
    // CommandRefusal tells them apart.
    const bool required = dynamic_cast<const CLI::RequiredError*>(&e) != nullptr;
    if (const std::string refusal = required ? CommandRefusal(app) : std::string();
        !refusal.empty()) {
      err << refusal;
      return kExitBadInput;
    }
    // --help and --version also arrive as a ParseError, with the code Success and their text going
    // to out. Other errors go to err, and CLI11's many nonzero codes are folded into exit code 1.
    const int code = app.exit(e, out, err);
    if (code != static_cast<int>(CLI::ExitCodes::Success)) return kExitBadInput;
    // --help and --version: text that did not reach its reader is no success.
    return cli::FlushedOk(cli::Streams{out, err}) ? kExitResult : kExitIoError;
  }

  cli::Streams io{out, err};
  if (calcCmd->parsed()) {
    // Judged by whether the option was given, not by the file name it holds.
    calcOptions.batch = calcCmd->get_option("--batch")->count() > 0;
    if (!calcOptions.batch && calcWords.empty()) {
      err << "pyroma: calc needs an EQUATION or --batch FILE\nRun with --help for more "
             "information.\n";
      return kExitBadInput;
    }
    calcOptions.equation = JoinWords(calcWords);
    // ProgramText writes its own message to err when it cannot take the text, so a false result
    // only needs the exit code.
    if (!cli::ProgramText(calcOptions.equation, "equation", err)) return kExitBadInput;
    return cli::RunCalc(calcOptions, io);
  }
  // The test is on the inner command. seriesCmd counts as parsed too, but it requires one of its
  // own commands, so one of these three branches is taken.
  if (heatCmd->parsed()) {
    heatOptions.calc.equation = JoinWords(heatWords);
    if (!cli::ProgramText(heatOptions.calc.equation, "equation", err)) return kExitBadInput;
    return cli::RunSeries(cli::SeriesKind::kHeat, heatOptions, io);
  }
  if (fillerCmd->parsed()) {
    fillerOptions.calc.equation = JoinWords(fillerWords);
    if (!cli::ProgramText(fillerOptions.calc.equation, "equation", err)) return kExitBadInput;
    return cli::RunSeries(cli::SeriesKind::kFiller, fillerOptions, io);
  }
  if (initialCmd->parsed()) {
    initialOptions.calc.equation = JoinWords(initialWords);
    if (!cli::ProgramText(initialOptions.calc.equation, "equation", err)) return kExitBadInput;
    return cli::RunSeries(cli::SeriesKind::kInitial, initialOptions, io);
  }
  if (weightCmd->parsed()) return cli::RunWeight(formulas, weightJson, io);
  if (listCmd->parsed()) return cli::RunDbList(listData, listJoule, io);
  if (exportCmd->parsed()) return cli::RunDbExport(exportData, exportCsv, io);
  if (importCmd->parsed()) return cli::RunDbImport(importCsv, importOut, importForce, io);
  if (nasaCmd->parsed()) return cli::RunDbImportNasa(nasaOptions, io);
  return kExitBadInput;  // require_subcommand makes this unreachable
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Data-file errors deep in the shared code take the fatal path; here it
  // ends the command with the same message and exit code instead of the process.
  platform::ScopedThrowingFatalHandler fatal;
  // The handler is installed before this block, so a fatal error anywhere in Dispatch arrives here
  // as an exception. Other exception types pass on to the caller.
  try {
    return Dispatch(args, out, err);
  } catch (const platform::FatalIoException& e) {
    // Rows written before the error stay in out; the exit code is what tells a script that they
    // are incomplete.
    err << e.what() << "\n";
    return kExitIoError;
  }
}

// The signal setting belongs to the whole process, so it is made only in main's entry; the
// overload taking streams leaves it alone for callers that run a command in-process.
int RunCommandLine(int argc, char** argv) {
  // A reader that has closed the pipe (pyroma db export | head) ends the
  // command quietly, as it ends any filter, even where the parent ignored it.
  std::signal(SIGPIPE, SIG_DFL);
  std::vector<std::string> args(argv, argv + argc);
  return RunCommandLine(args, std::cout, std::cerr);
}

}  // namespace app
