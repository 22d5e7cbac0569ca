// pyroma calc --batch: one calculation a line, each through the function
// `pyroma calc` runs, over one data file whose index is read once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/cli_calc.h"

namespace app::cli {
namespace {

using nlohmann::ordered_json;

// No equation comes near this; a longer line is refused without being held.
constexpr std::size_t kMaxLineLength = 4096;

// Lines of a file or pipe read in blocks, so that a FIFO or a terminal works
// as well as a file and memory stays bounded whatever the input.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // The next line without its end (LF; a CR before it is dropped).  False at
  // the end of the input, or on a read error (error() is then set).
  bool Next(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    bool any = false;
    for (;;) {
      if (at_ == end_ && !Fill()) {
        if (!any) return false;
        break;
      }
      any = true;
      const std::string_view rest(buf_ + at_, end_ - at_);
      const std::size_t nl = rest.find('\n');
      const std::string_view piece = rest.substr(0, nl);
      if (line.size() + piece.size() > kMaxLineLength) {
        tooLong = true;
        line.append(piece.substr(0, kMaxLineLength - std::min(line.size(), kMaxLineLength)));
      } else {
        line.append(piece);
      }
      if (nl == std::string_view::npos) {
        at_ = end_;
        continue;
      }
      at_ += nl + 1;
      break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  int error() const { return error_; }

 private:
  bool Fill() {
    if (error_ != 0 || eof_) return false;
    for (;;) {
      const ssize_t n = ::read(fd_, buf_, sizeof buf_);
      if (n > 0) {
        at_ = 0;
        end_ = static_cast<std::size_t>(n);
        return true;
      }
      if (n == 0) {
        eof_ = true;
        return false;
      }
      if (errno != EINTR) {
        error_ = errno;
        return false;
      }
    }
  }

  int fd_;
  char buf_[65536];
  std::size_t at_ = 0, end_ = 0;
  int error_ = 0;
  bool eof_ = false;
};

// An open input: standard input for "-", otherwise the named file.
class BatchInput {
 public:
  ~BatchInput() {
    if (fd_ > 0) ::close(fd_);
  }
  // False with the message when it cannot be opened or is a folder.
  bool Open(const std::string& name, std::string& message) {
    if (name == "-") {
      fd_ = STDIN_FILENO;
      return true;
    }
    fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    int err = fd_ < 0 ? errno : ::fstat(fd_, &st) != 0 ? errno : 0;
    if (err == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
    if (err != 0) {
      message = CannotOpenText(name, platform::IoStatus::Fail(err, "opening"));
      return false;
    }
    // A device such as /dev/zero never ends its line: refused, as the data
    // file refuses it.  A terminal is read as it is typed, a FIFO as written.
    if (S_ISCHR(st.st_mode) && ::isatty(fd_) == 0) {
      message = CannotOpenText(name, platform::IoStatus{platform::kNotRegularFile, "opening",
                                                        platform::FileKindName(st.st_mode)});
      return false;
    }
    return true;
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

bool Blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool Comment(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && line[first] == '#';
}

// The t0 field: a decimal number with blanks alike on both sides; empty
// keeps the --t0 of the command.  Nullopt when it is not a number.
std::optional<double> InitialTemperatureField(std::string_view text, double given) {
  if (Blank(text)) return given;
  return DecimalNumber(text);
}

// RFC 4180: a field with a comma, a quote or a line end is quoted.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The message of a refusal without the program's name and the last line end.
std::string RefusalText(std::string_view message) {
  if (message.starts_with("pyroma: ")) message.remove_prefix(8);
  while (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  return std::string(message);
}

// "TiB2=0.5 Al2O3=1": each product's molten fraction, in term order.
std::string FractionsText(const CalcOutcome& c) {
  std::string text;
  for (int k = 0; k < c.data.reaction.productCount; ++k) {
    if (k > 0) text += ' ';
    text += c.data.reaction.products[k].formula + "=" + FullPrecision(c.result.moltenFraction[k]);
  }
  return text;
}

std::string CsvHeader(const core::Settings& settings) {
  return "line,equation,t0_K,adiabatic_temperature_K,state,heat_of_reaction_k" + settings.unitName +
         ",molten_fractions,message\n";
}

// The initial temperature the line computes with: the record model rounds
// it to whole kelvin, the phases model takes it as given.
std::string InitialTemperatureText(const CalcOptions& o, const core::Settings& settings,
                                   const CalcOutcome& c) {
  if (c.assembled) return FullPrecision(c.data.powers.t0);
  if (!std::isfinite(o.t0)) return "";
  // One outside the data is used for nothing, so it stands as given (0.5,
  // not the 10 K the rounding would make of it).
  if (calc::CheckInitialTemperature(o.t0)) {
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, o.t0);
    return std::string(text, r.ptr);
  }
  return FullPrecision(settings.phasesModel ? o.t0 : calc::RoundInitialTemperature(o.t0));
}

std::string CsvRow(int lineNumber, const CalcOptions& o, const core::Settings& settings,
                   const CalcOutcome& c) {
  std::string row = std::to_string(lineNumber) + "," + CsvField(Utf8(o.equation)) + ",";
  row += InitialTemperatureText(o, settings, c);
  row += ",";
  if (c.code == kExitResult) {
    row += FullPrecision(c.result.temperature) + "," + StateName(c.result.state) + "," +
           FullPrecision(c.data.standardHeat) + "," + FractionsText(c) + ",";
    // A result that stands on a NASA gas for a solid says so, as calc does.
    std::string note;
    if (c.phases) {
      for (const std::string& line : calc::GasOnlyLines(c.phaseData))
        note += (note.empty() ? "" : "\n") + line.substr(1);
    }
    row += CsvField(Utf8(note));
  } else {
    row += ",,,," + CsvField(RefusalText(c.message));
  }
  return row + "\n";
}

std::string JsonRow(int lineNumber, const CalcOptions& o, const core::Settings& settings,
                    const CalcOutcome& c) {
  ordered_json j;
  j["line"] = lineNumber;
  if (c.code == kExitResult) {
    AddCalcJson(j, o, settings, c);
  } else {
    j["equation"] = Utf8(o.equation);
    j["error"] = RefusalText(c.message);
  }
  // A refused line may hold any bytes; JSON needs UTF-8.
  return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

int RunCalcBatch(const CalcOptions& o, Streams io) {
  const core::Settings base = CommandSettings(o);
  BatchInput input;
  std::string message;
  if (!input.Open(o.batchFile, message)) {
    io.err << message;
    return kExitIoError;
  }
  // The data are read once, before the first line, so a wrong --data (or
  // --nasa) ends the run at once instead of refusing every line.  The phases
  // model, as calc, needs only the NASA data; the data file fills in what
  // they lack when it can be read.
  SpeciesSource species(base, o.nasaFile, &io.err);
  if (base.phasesModel) {
    if (species.Nasa(message) == nullptr) {
      io.err << "pyroma: " << message << "\n";
      return kExitIoError;
    }
  } else if (!species.Open(message)) {
    io.err << message;
    return kExitIoError;
  }
  if (!o.json) io.out << CsvHeader(base);

  LineReader reader(input.fd());
  CalcOptions line = o;
  std::string text;
  bool tooLong = false;
  bool refused = false;
  for (int number = 1; reader.Next(text, tooLong); ++number) {
    if (Blank(text) || Comment(text)) continue;
    const std::size_t tab = text.find('\t');
    line.equation = text.substr(0, tab);
    std::ostringstream notCp437;
    const bool readable = ProgramText(line.equation, "line", notCp437);
    if (!readable) line.equation = LossyProgramText(line.equation);
    const std::string_view t0Text =
        tab == std::string::npos ? std::string_view() : std::string_view(text).substr(tab + 1);
    const std::optional<double> t0 = InitialTemperatureField(t0Text, o.t0);
    line.t0 = t0 ? *t0 : NAN;
    const core::Settings settings = CommandSettings(line);
    CalcOutcome c;
    if (!readable) {
      c.code = kExitBadInput;
      c.message = notCp437.str();
    } else if (tooLong) {
      c.code = kExitBadInput;
      c.message =
          "pyroma: the line has more than " + std::to_string(kMaxLineLength) + " characters\n";
    } else if (!t0) {
      c.code = kExitBadInput;
      c.message =
          "pyroma: the initial temperature must be a number, not \"" + std::string(t0Text) + "\"\n";
    } else {
      c = ComputeCalc(line, settings, species);
    }
    if (c.code == kExitIoError) {
      io.err << c.message;
      return kExitIoError;
    }
    refused = refused || c.code != kExitResult;
    io.out << (o.json ? JsonRow(number, line, settings, c) : CsvRow(number, line, settings, c));
    if (!io.out) break;
  }
  if (!FlushedOk(io)) return kExitIoError;
  if (reader.error() != 0) {
    io.err << IoErrorText(platform::IoStatus::Fail(reader.error(), "reading"),
                          o.batchFile == "-" ? "standard input" : o.batchFile);
    return kExitIoError;
  }
  return refused ? kExitBadInput : kExitResult;
}

}  // namespace app::cli
