// The command line for scripts: `pyroma calc`, `pyroma series heat|filler`,
// `pyroma weight` and `pyroma db list|export|import`.  Started by main when
// the program gets any argument; without arguments the interactive program
// runs as always.
//
// Every command goes through the code the dialogs use (the equation parser,
// the balance check, the data-file lookup, the solver and the series), so a
// result on the command line is the result the reaction window shows.  What
// differs is only the presentation: result rows on standard output, the
// error window's rows on standard error, and machine output (JSON, CSV) at
// full precision (17 significant digits, the exact double of each stored
// 6-byte value).
//
// Exit codes: 0 a result, 1 bad input (usage, equation, formula, data, CSV),
// 2 an I/O error.  calc, series, weight, db list and db export never write
// to a data file and never create one; db import writes its output file
// through a temporary file and a rename, so it is complete or untouched.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

inline constexpr int kExitResult = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitIoError = 2;

// args[0] is the program name.  Writes results to out, messages to err, and
// returns the exit code.  I/O errors deep in the data-file code (the fatal
// path) are caught here and reported on err with exit code 2.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// main's entry: the arguments as given, standard output and standard error.
int RunCommandLine(int argc, char** argv);

}  // namespace app
