#include "nasa/boiling_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/file_io.h"

namespace nasa {
namespace {

constexpr std::string_view kFirstLine = "pyroma NASA boiling points 1\n";
// Some hundred families have a boiling point; a file far larger is no cache.
constexpr std::size_t kMaxCacheBytes = 256 * 1024;

std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// FNV-1a over 64-bit words and the length: a cache's few kilobytes cost a
// microsecond, not the ten a byte-wise hash costs every calculation.
std::uint64_t Checksum(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull ^ text.size();
  for (std::size_t at = 0; at < text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, std::min<std::size_t>(8, text.size() - at));
    h = (h ^ word) * 1099511628211ull;
    h ^= h >> 29;
  }
  return h;
}

constexpr char kHexDigits[] = "0123456789abcdef";

// The figure exactly: its 64 bits as 16 hex digits, which read back without
// a conversion that could round.
std::string FigureText(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, bits >>= 4)
    out[static_cast<std::size_t>(i)] = kHexDigits[bits & 15];
  return out;
}

std::optional<double> ParseFigure(std::string_view text) {
  if (text.size() != 16) return std::nullopt;
  std::uint64_t bits = 0;
  for (char c : text) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    bits = bits << 4 | static_cast<std::uint64_t>(d);
  }
  double v = 0;
  std::memcpy(&v, &bits, sizeof v);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// Everything before the entries; the path by its length, as it may hold
// any byte but NUL.
std::string Head(const SourceStamp& s) {
  return std::string(kFirstLine) + "source " + std::to_string(s.path.size()) + " " + s.path +
         "\nstamp " + std::to_string(s.device) + " " + std::to_string(s.inode) + " " +
         std::to_string(s.size) + " " + std::to_string(s.mtimeNs) + " " +
         std::to_string(s.ctimeNs) + "\n";
}

std::string ChecksumLine(std::string_view body) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "checksum %016llx\n",
                static_cast<unsigned long long>(Checksum(body)));
  return buf;
}

bool KeyText(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

std::string CacheFolderBase() {
  // A relative XDG_CACHE_HOME is to be ignored, as if unset.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    return std::string(home) + "/.cache";
  return {};
}

bool MakeFolder(const std::string& dir) {
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

BoilingTable BoilingTable::Of(const Database& db) {
  BoilingTable table;
  // FindFamily takes the first family of a composition: a later one of the
  // same key is never asked.
  std::set<std::string> seen;
  for (const Family& f : db.families) {
    std::string key = CompositionKey(f.composition);
    if (!seen.insert(key).second || !f.gas) continue;
    if (std::optional<double> t = BoilingPoint(db, f)) table.entries.emplace(std::move(key), *t);
  }
  return table;
}

std::optional<double> BoilingTable::Find(const std::vector<ElementAmount>& composition) const {
  auto it = entries.find(CompositionKey(composition));
  if (it == entries.end()) return std::nullopt;
  return it->second;
}

std::optional<SourceStamp> SourceStampOf(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  SourceStamp s;
  s.path = real;
  std::free(real);
  struct stat st {};
  if (::stat(s.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.mtimeNs = Nanoseconds(st.st_mtim);
  s.ctimeNs = Nanoseconds(st.st_ctim);
  return s;
}

std::string BoilingCacheText(const SourceStamp& source, const BoilingTable& table) {
  std::string body = Head(source);
  for (const auto& [key, t] : table.entries) body += key + " " + FigureText(t) + "\n";
  body += "end " + std::to_string(table.entries.size()) + "\n";
  return body + ChecksumLine(body);
}

std::optional<BoilingTable> ParseBoilingCache(std::string_view text, const SourceStamp& source) {
  const std::string head = Head(source);
  if (!text.starts_with(head)) return std::nullopt;
  // The checksum line: the last one, of fixed length.
  constexpr std::size_t kChecksumLine = 9 + 16 + 1;
  if (text.size() < head.size() + kChecksumLine) return std::nullopt;
  const std::string_view body = text.substr(0, text.size() - kChecksumLine);
  if (text.substr(body.size()) != ChecksumLine(body)) return std::nullopt;

  BoilingTable table;
  std::string_view rest = body.substr(head.size());
  while (true) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    if (line.starts_with("end ")) {
      if (!rest.empty() || line.substr(4) != std::to_string(table.entries.size()))
        return std::nullopt;
      return table;
    }
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, space);
    // Keys in ascending order, each once.
    if (!KeyText(key) || (!table.entries.empty() && !(table.entries.rbegin()->first < key)))
      return std::nullopt;
    const std::optional<double> t = ParseFigure(line.substr(space + 1));
    if (!t) return std::nullopt;
    table.entries.emplace_hint(table.entries.end(), key, *t);
  }
}

std::string BoilingCachePath() {
  const std::string base = CacheFolderBase();
  return base.empty() ? std::string() : base + "/pyroma/nasa-boiling-points";
}

std::optional<BoilingTable> LoadBoilingCache(const std::string& cachePath,
                                             const SourceStamp& source) {
  if (cachePath.empty()) return std::nullopt;
  // Never through a link, never waiting on a FIFO.
  const int fd = ::open(cachePath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  struct stat st {};
  bool whole = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size > 0 &&
      static_cast<std::uint64_t>(st.st_size) <= kMaxCacheBytes) {
    // One byte more than its size: a file that grew meanwhile is refused.
    text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    whole = got == static_cast<std::size_t>(st.st_size);
    text.resize(got);
  }
  ::close(fd);
  if (!whole) return std::nullopt;
  return ParseBoilingCache(text, source);
}

bool BoilingCacheWritable(const std::string& cachePath) {
  if (cachePath.empty()) return false;
  const std::string dir = platform::DirectoryOf(cachePath);
  if (!MakeFolder(platform::DirectoryOf(dir)) || !MakeFolder(dir)) return false;
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return false;
  struct stat st {};
  if (::lstat(cachePath.c_str(), &st) != 0) return errno == ENOENT;
  // The replace leaves a file alone that we may not write (one that another
  // user, root through sudo, left there).
  if (S_ISREG(st.st_mode)) return ::access(cachePath.c_str(), W_OK) == 0;
  return S_ISLNK(st.st_mode);
}

bool StoreBoilingCache(const std::string& cachePath, const SourceStamp& source,
                       const BoilingTable& table) {
  if (!BoilingCacheWritable(cachePath)) return false;
  // A run stopped while writing leaves its temporary file behind.
  platform::RemoveLeftoverTempFiles(cachePath);
  const std::string text = BoilingCacheText(source, table);
  platform::ReplaceOptions options;
  options.followLinks = false;  // a link planted at the name is replaced, never written through
  options.writeThroughDevices = false;
  return platform::ReplaceFile(
             cachePath, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
             options)
      .ok();
}

}  // namespace nasa
