#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <span>

#include "app/cli_commands.h"
#include "db/file_rewrite.h"
#include "db/thermo_record.h"
#include "platform/cp437.h"
#include "platform/fatal.h"
#include "platform/file_io.h"

namespace app::cli {

core::Settings CommandSettings(const CalcOptions& o) {
  core::Settings s;
  core::SetDefaults(s);
  s.dataFileName = o.dataFile;
  s.strictCpm = !o.solidModel;
  s.checkBalance = !o.noBalanceCheck;
  core::SetUnitsCal(s, !o.joule);
  s.equationText = o.equation;
  s.phasesModel = o.model == "phases";
  return s;
}

std::optional<double> DecimalNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  // from_chars takes a minus but no plus, and takes inf and nan.
  const bool plus = text.front() == '+';
  if (plus) text.remove_prefix(1);
  const std::string_view magnitude = !plus && text.starts_with('-') ? text.substr(1) : text;
  if (magnitude.empty() ||
      !(std::isdigit(static_cast<unsigned char>(magnitude.front())) || magnitude.front() == '.'))
    return std::nullopt;
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, v, std::chars_format::general);
  if (ec != std::errc() || stop != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string FullPrecision(double v) {
  char buf[40];
  // Seventeen significant digits let a double be read back unchanged. General format drops
  // trailing zeros, so 298.0 becomes "298"; the longest result, with sign, point and exponent, is
  // 24 characters and fits the buffer.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
  return std::string(buf, res.ptr);
}

std::string Utf8(std::string_view cp437) {
  return platform::Cp437TextToUtf8(cp437);
}

bool ProgramText(std::string& text, std::string_view what, std::ostream& err) {
  platform::Cp437Refusal refusal;
  if (std::optional<std::string> cp437 = platform::Utf8TextToCp437(text, &refusal)) {
    text = std::move(*cp437);
    return true;
  }
  if (refusal.character == 0) {
    err << "pyroma: the " << what << " is not UTF-8 text\n";
  } else {
    err << "pyroma: the " << what << " holds " << platform::DescribeCharacter(refusal.character)
        << ", a character outside the program's character set (CP437)\n";
  }
  return false;
}

std::string LossyProgramText(std::string_view utf8) {
  std::string out;
  platform::Cp437Refusal refusal;
  for (;;) {
    if (std::optional<std::string> part = platform::Utf8TextToCp437(utf8, &refusal)) {
      return out + *part;
    }
    out += *platform::Utf8TextToCp437(utf8.substr(0, refusal.offset));
    out += '?';
    // Past the refused character: its whole UTF-8 form, or one stray byte.
    std::size_t skip = 1;
    if (refusal.character >= 0x10000) {
      skip = 4;
    } else if (refusal.character >= 0x800) {
      skip = 3;
    } else if (refusal.character >= 0x80) {
      skip = 2;
    }
    utf8.remove_prefix(std::min(refusal.offset + skip, utf8.size()));
  }
}

std::string WindowText(std::string_view title, const std::vector<std::string>& rows) {
  while (!title.empty() && title.front() == ' ') title.remove_prefix(1);
  while (!title.empty() && title.back() == ' ') title.remove_suffix(1);
  std::string text = "pyroma: " + std::string(title) + "\n";
  for (const std::string& row : rows) text += row + "\n";
  return Utf8(text);
}

std::string ErrorWindowText(const core::ErrorText& text) {
  return WindowText(text.title, text.rows);
}

// The windows' last way out names a menu of the interactive program; here
// the option that does the same is named instead.
std::string ChemErrorText(const chem::ChemError& e) {
  core::ErrorText text = chem::DescribeError(e);
  if (e.kind == chem::ChemError::Kind::kUnbalanced && !text.rows.empty()) {
    text.rows.back() = " B) Give --no-balance-check to skip the balance check";
  }
  return ErrorWindowText(text);
}

std::string CalcErrorText(const calc::CalcError& e, const core::Settings& settings) {
  core::ErrorText text = calc::DescribeError(e, settings.unitName);
  if (e.kind == calc::CalcError::Kind::kNoReactantData && !text.rows.empty()) {
    text.rows.back() = " B) Name a data file that holds " + e.formula + " with --data FILE";
  } else if (e.kind == calc::CalcError::Kind::kNoProductData && !text.rows.empty()) {
    text.rows.back() =
        " B) Name a data file with adequate data for " + e.formula + " with --data FILE";
  } else if (e.kind == calc::CalcError::Kind::kNoSpeciesData && !text.rows.empty()) {
    const bool several = e.formula.find(", ") != std::string::npos;
    text.rows.back() = " B) Name a data file that holds " +
                       (several ? std::string("them") : e.formula) + " with --data FILE";
    text.rows.push_back(" C) Name a NASA Glenn file that holds " +
                        (several ? std::string("them") : e.formula) + " with --nasa FILE");
    // The window wraps why the data file was not read; here it stays one
    // line, its path whole.
    if (!e.reason.empty()) {
      const auto from = std::find(text.rows.begin(), text.rows.end(), "  could not be read)");
      const auto to = std::find(from, text.rows.end(), " Your options are : ");
      if (from != text.rows.end() && to != text.rows.end())
        text.rows.insert(text.rows.erase(from + 1, to), " " + e.reason);
    }
  }
  return ErrorWindowText(text);
}

std::string CannotOpenText(std::string_view name, const platform::IoStatus& s) {
  return "pyroma: Could not open file " + std::string(name) + ": " + platform::ReasonText(s) + "\n";
}

std::string StrayBytesWarning(std::string_view name, std::uint64_t size) {
  const std::uint64_t stray = size % db::kRecordSize;
  if (stray == 0) return {};
  return "pyroma: warning: " + std::string(name) + " ends with " + std::to_string(stray) +
         (stray == 1 ? " byte that is no whole record; it is left out\n"
                     : " bytes that are no whole record; they are left out\n");
}

std::string IoErrorText(const platform::IoStatus& s, std::string_view path) {
  // Opening a FIFO for writing without blocking fails with ENXIO while no
  // program reads it; "No such device or address" would not say what to do.
  struct stat st {};
  if (s.err == ENXIO && std::string_view(s.what) == "opening" &&
      ::stat(std::string(path).c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
    return "pyroma: Could not open file " + std::string(path) +
           ": it is a FIFO that no program reads\n";
  return platform::FatalMessage(s.err, platform::IoContext(s, path)) + "\n";
}

bool CheckReadable(const std::string& path, std::ostream& err) {
  platform::File file;
  platform::IoStatus s = platform::OpenFile(path, platform::OpenMode::kRead, &file);
  if (!s) {
    err << CannotOpenText(path, s);
    return false;
  }
  return true;
}

bool ReadInputFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::ostream& err) {
  // Opening is tried first so that a file that does not open gets the "Could not open file"
  // wording; a failure after that is reported as a read error.
  if (!CheckReadable(path, err)) return false;
  if (platform::IoStatus s = platform::ReadWholeFile(path, &bytes); !s) {
    err << IoErrorText(s, path);
    return false;
  }
  return true;
}

void RemoveLeftoversBeside(const std::string& path, std::ostream& err) {
  if (IsStandardOutput(path)) return;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return;
  const int n = platform::RemoveLeftoverTempFiles(path);
  if (n > 0)
    err << "pyroma: " << n << (n == 1 ? " temporary file" : " temporary files")
        << " of an ended program removed beside " << path << "\n";
}

bool IsStandardOutput(std::string_view path) {
  return path.empty() || path == "-";
}

namespace {

platform::ReplaceOptions OutputOptions(bool* existed) {
  platform::ReplaceOptions o;
  o.noReplace = existed != nullptr;
  if (existed) *existed = false;
  return o;
}

void ReportOutputError(const platform::IoStatus& s, const std::string& path, bool* existed,
                       std::ostream& err) {
  if (existed && s.err == EEXIST) {
    *existed = true;
    err << "pyroma: " << path << " exists; give --force to replace it\n";
    return;
  }
  err << IoErrorText(s, path);
}

}  // namespace

bool WriteOutput(const std::string& path, std::string_view text, Streams io, bool* existed) {
  const platform::ReplaceOptions options = OutputOptions(existed);
  if (IsStandardOutput(path)) {
    io.out << text;
    return FlushedOk(io);
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  platform::IoStatus s =
      platform::ReplaceFile(path, std::span<const std::uint8_t>(bytes, text.size()), options);
  if (!s) {
    ReportOutputError(s, path, existed, io.err);
    return false;
  }
  return true;
}

namespace {

// A named output made piece by piece, through a temporary file and a rename;
// produced is false when the producer stopped (its message said why).
platform::IoStatus ReplaceStreamed(const std::string& path,
                                   const std::function<bool(const Emit&)>& produce,
                                   const platform::ReplaceOptions& options, bool* produced) {
  // Pieces are gathered into blocks of this size before they are written.
  constexpr std::size_t kBlock = 1 << 18;
  *produced = true;
  return platform::ReplaceFile(
      path,
      [&](platform::File& file) {
        platform::IoStatus written;
        std::string block;
        std::uint64_t offset = 0;
        auto flush = [&] {
          if (block.empty() || !written) return static_cast<bool>(written);
          const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.data());
          written = file.WriteAt(offset, std::span<const std::uint8_t>(bytes, block.size()));
          offset += block.size();
          block.clear();
          return static_cast<bool>(written);
        };
        *produced = produce([&](std::string_view piece) {
          block += piece;
          return block.size() < kBlock || flush();
        });
        if (*produced) flush();
        if (!written) return written;
        // Not an I/O error of the output: the producer has said what went wrong.
        return *produced ? platform::IoStatus::Ok()
                         : platform::IoStatus::Fail(ECANCELED, "writing");
      },
      options);
}

}  // namespace

bool WriteOutputStreamed(const std::string& path, Streams io,
                         const std::function<bool(const Emit&)>& produce, bool* existed) {
  const platform::ReplaceOptions options = OutputOptions(existed);
  if (IsStandardOutput(path)) {
    const bool produced = produce([&io](std::string_view piece) {
      io.out << piece;
      return static_cast<bool>(io.out);
    });
    if (!FlushedOk(io)) return false;
    return produced;
  }
  bool produced = true;
  const platform::IoStatus s = ReplaceStreamed(path, produce, options, &produced);
  if (!s && produced) {
    ReportOutputError(s, path, existed, io.err);
    return false;
  }
  return produced && s;
}

bool WriteDataFile(const std::string& path, Streams io,
                   const std::function<bool(const Emit&)>& produce, bool force, bool* refused) {
  *refused = false;
  // Without --force nothing that is there is replaced, so no writer can be
  // overtaken: a dialog creates a missing data file before it locks it.
  if (IsStandardOutput(path) || !force) {
    return WriteOutputStreamed(path, io, produce, force ? nullptr : refused);
  }
  for (;;) {
    // Held from before the new file is written until after the rename, on
    // the file the name has now: a dialog waiting for it on this inode then
    // finds the name renamed and locks the new file.
    platform::File lock;
    const platform::IoStatus held = platform::LockFileExclusive(path, db::kWriterWaitMs, &lock);
    if (held.err == EWOULDBLOCK) {
      io.err << "pyroma: " << path << " is being changed by another program; nothing was written\n";
      *refused = true;
      return false;
    }
    std::error_code unknown;
    const bool missing = held.err == ENOENT &&
                         !std::filesystem::exists(std::filesystem::symlink_status(path, unknown));
    const bool opened = std::string_view(held.what) == "locking";
    if (!held && opened && held.err == ENOENT && !missing) continue;  // replaced again meanwhile
    // Not locked: a device or FIFO written through, a dangling link, a file
    // nobody may read; no dialog can be changing any of them, and the
    // replace says what it says of them.  Any other failure is reported.
    const bool unlockable = held.err == platform::kNotRegularFile || held.err == EACCES ||
                            (held.err == ENOENT && !opened);
    if (!held && !missing && !unlockable) {
      io.err << IoErrorText(held, path);
      return false;
    }
    platform::ReplaceOptions options;
    // A missing name is taken only while it is still missing: a file another
    // program created meanwhile may be under its lock, and is locked first.
    options.noReplace = missing;
    bool produced = true;
    const platform::IoStatus s = ReplaceStreamed(path, produce, options, &produced);
    if (missing && s.err == EEXIST) continue;
    if (!s && produced) {
      io.err << IoErrorText(s, path);
      return false;
    }
    return produced && s;
  }
}

bool FlushedOk(Streams io) {
  // Buffered text may fail only when it is really written, so the stream state is tested after the
  // flush.
  io.out.flush();
  if (io.out) return true;
  io.err << "pyroma: cannot write the standard output\n";
  return false;
}

}  // namespace app::cli
