#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace platform {
namespace {

// Null means no faults are injected. The pointer does not own the plan, and ScopedFaultPlan sets
// and restores it.
FaultPlan*& InstalledPlan() {
  static FaultPlan* plan = nullptr;
  return plan;
}

// Counts op in the installed plan; the errno to inject or 0.
int Inject(FileOp op) {
  FaultPlan* plan = InstalledPlan();
  return plan ? plan->Next(op) : 0;
}

std::size_t TransferLimit(std::size_t n) {
  FaultPlan* plan = InstalledPlan();
  // Caps a single system call, not the whole transfer, so the loops in ReadAt and WriteAt have to
  // continue: 100 bytes under a cap of 30 go as 30, 30, 30 and 10.
  if (plan && plan->maxTransfer() > 0) return std::min(n, plan->maxTransfer());
  return n;
}

std::string Str(std::string_view s) {
  return std::string(s);
}

constexpr std::size_t kBlockSize = 1 << 16;

IoStatus NotRegular(unsigned mode, const char* what) {
  return IoStatus{kNotRegularFile, what, FileKindName(mode)};
}

ReplaceHook& InstalledReplaceHook() {
  static ReplaceHook hook;
  return hook;
}

FileStamp StampFromStat(const struct stat& st) {
  FileStamp s;
  s.device = static_cast<std::uint64_t>(st.st_dev);
  s.inode = static_cast<std::uint64_t>(st.st_ino);
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.mtimeSec = st.st_mtim.tv_sec;
  s.mtimeNsec = st.st_mtim.tv_nsec;
  return s;
}

std::int64_t MonotonicMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The last path component.
std::string_view BaseName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// ".~PID.RANDOM": unique per process and, through the random part, not to
// be guessed by someone who wants to plant a link under it first.
std::string TempSuffix() {
  std::uint64_t r = 0;
  if (::getrandom(&r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    r = static_cast<std::uint64_t>(ts.tv_nsec) * 0x9E3779B97F4A7C15ull ^
        static_cast<std::uint64_t>(ts.tv_sec);
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(r));
  return ".~" + std::to_string(::getpid()) + "." + hex;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string ReasonText(const IoStatus& s) {
  if (s.err == kNotRegularFile) return std::string("it is ") + s.kind + ", not a regular file";
  if (s.err == kChangedMeanwhile) return "it was changed by another program meanwhile";
  return std::strerror(s.err);
}

const char* FileKindName(unsigned mode) {
  switch (mode & S_IFMT) {
    case S_IFREG:
      return "a regular file";
    case S_IFDIR:
      return "a directory";
    case S_IFIFO:
      return "a FIFO";
    case S_IFCHR:
      return "a character device";
    case S_IFBLK:
      return "a block device";
    case S_IFSOCK:
      return "a socket";
    case S_IFLNK:
      return "a symbolic link";
  }
  return "not a file";
}

bool UserCanMend(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case ENXIO:
    case EEXIST:
    case ETXTBSY:
    case EWOULDBLOCK:
    case kNotRegularFile:
    case kChangedMeanwhile:
      return true;
    default:
      return false;
  }
}

const char* FileOpName(FileOp op) {
  switch (op) {
    case FileOp::kOpen:
      return "open";
    case FileOp::kRead:
      return "read";
    case FileOp::kWrite:
      return "write";
    case FileOp::kRename:
      return "rename";
    case FileOp::kSync:
      return "sync";
    case FileOp::kRemove:
      return "remove";
  }
  return "?";
}

// Joins verb and path, as in "writing THERMO.TRD"; the blank is left out when either is empty.
std::string IoContext(const IoStatus& s, std::string_view path) {
  std::string c = s.what;
  if (!c.empty() && !path.empty()) c += ' ';
  c += path;
  return c;
}

// ---- File ----

File::~File() {
  // An error from this close is lost; a caller that needs to know calls Close first.
  if (fd_ >= 0) ::close(fd_);
}

File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
  // Without this test, moving a File onto itself would close its own descriptor.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

// Reaching the end of the file is no error: the status is Ok and *got is less than the buffer
// size. After a failed read *got still tells how many bytes arrived before it. The plan counts one
// read per call, however many preads the loop makes.
IoStatus File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf, std::size_t* got) const {
  *got = 0;
  if (int e = Inject(FileOp::kRead)) return IoStatus::Fail(e, "reading");
  std::size_t done = 0;
  while (done < buf.size()) {
    ssize_t r = ::pread(fd_, buf.data() + done, TransferLimit(buf.size() - done),
                        static_cast<off_t>(offset + done));
    if (r < 0) {
      // A signal came before any byte was moved, so the same request is repeated.
      if (errno == EINTR) continue;
      *got = done;
      return IoStatus::Fail(errno, "reading");
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  *got = done;
  return IoStatus::Ok();
}

IoStatus File::ReadExactAt(std::uint64_t offset, std::span<std::uint8_t> buf) const {
  std::size_t got = 0;
  IoStatus s = ReadAt(offset, buf, &got);
  // Here a short read counts as a failure. No system call set errno for it, so EIO stands in.
  if (s && got != buf.size()) return IoStatus::Fail(EIO, "reading");
  return s;
}

IoStatus File::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> buf) const {
  std::size_t todo = buf.size();
  int injected = Inject(FileOp::kWrite);
  if (injected) {
    FaultPlan* plan = InstalledPlan();
    if (!(plan && plan->tornWrites())) return IoStatus::Fail(injected, "writing");
    todo = buf.size() / 2;
  }
  std::size_t done = 0;
  while (done < todo) {
    ssize_t r = stream_ ? ::write(fd_, buf.data() + done, TransferLimit(todo - done))
                        : ::pwrite(fd_, buf.data() + done, TransferLimit(todo - done),
                                   static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return IoStatus::Fail(errno, "writing");
    }
    if (r == 0) return IoStatus::Fail(EIO, "writing");
    done += static_cast<std::size_t>(r);
  }
  if (injected) return IoStatus::Fail(injected, "writing");
  return IoStatus::Ok();
}

IoStatus File::Truncate(std::uint64_t size) const {
  // Truncating counts as a write in the plan, so it shifts the numbering of later writes.
  if (int e = Inject(FileOp::kWrite)) return IoStatus::Fail(e, "truncating");
  while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return IoStatus::Fail(errno, "truncating");
  }
  return IoStatus::Ok();
}

IoStatus File::Size(std::uint64_t* size) const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return IoStatus::Fail(errno, "reading the size of");
  *size = static_cast<std::uint64_t>(st.st_size);
  return IoStatus::Ok();
}

IoStatus File::Stamp(FileStamp* stamp) const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return IoStatus::Fail(errno, "reading the size of");
  *stamp = StampFromStat(st);
  return IoStatus::Ok();
}

IoStatus File::Sync() const {
  if (int e = Inject(FileOp::kSync)) return IoStatus::Fail(e, "syncing");
  if (stream_) return IoStatus::Ok();  // a pipe or terminal has nothing to sync
  while (::fsync(fd_) != 0) {
    if (errno != EINTR) return IoStatus::Fail(errno, "syncing");
  }
  return IoStatus::Ok();
}

IoStatus File::Close() {
  if (fd_ < 0) return IoStatus::Ok();
  // The descriptor is given up before closing, so neither the destructor nor a second Close
  // touches a number the system may have reused.
  int fd = std::exchange(fd_, -1);
  // After close() fails the descriptor is gone whatever errno says: no retry.
  if (::close(fd) != 0 && errno != EINTR) return IoStatus::Fail(errno, "closing");
  return IoStatus::Ok();
}

IoStatus OpenFile(std::string_view path, OpenMode mode, File* out) {
  *out = File();
  if (int e = Inject(FileOp::kOpen)) return IoStatus::Fail(e, "opening");
  // Without O_NONBLOCK a FIFO would wait here for a writer for ever.
  int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  switch (mode) {
    case OpenMode::kRead:
      flags |= O_RDONLY;
      break;
    case OpenMode::kReadWrite:
      flags |= O_RDWR;
      break;
    case OpenMode::kOpenOrCreate:
      flags |= O_RDWR | O_CREAT;
      break;
    case OpenMode::kCreateTruncate:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
  }
  std::string p = Str(path);
  int fd;
  do {
    fd = ::open(p.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return IoStatus::Fail(errno, "opening");
  File file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return IoStatus::Fail(errno, "opening");
  if (!S_ISREG(st.st_mode)) return NotRegular(st.st_mode, "opening");
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *out = std::move(file);
  return IoStatus::Ok();
}

IoStatus CreateScratchFile(std::string_view dir, File* out) {
  *out = File();
  if (int e = Inject(FileOp::kOpen)) return IoStatus::Fail(e, "creating a work file in");
  const std::string d = Str(dir);
  int fd;
  do {
    fd = ::open(d.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return IoStatus::Fail(errno, "creating a work file in");
  *out = File(fd);
  return IoStatus::Ok();
}

IoStatus ReadWholeFile(std::string_view path, std::vector<std::uint8_t>* out) {
  out->clear();
  File f;
  if (IoStatus s = OpenFile(path, OpenMode::kRead, &f); !s) return s;
  return ReadWholeFile(f, out);
}

IoStatus ReadWholeFile(const File& f, std::vector<std::uint8_t>* out) {
  out->clear();
  std::uint64_t size = 0;
  if (IoStatus s = f.Size(&size); !s) return s;
  out->resize(static_cast<std::size_t>(size));
  // Bounded by the size at the start: a file that grows while it is read
  // cannot make the read go on for ever.
  for (std::size_t at = 0; at < out->size();) {
    const std::size_t n = std::min(kBlockSize, out->size() - at);
    std::size_t got = 0;
    IoStatus s = f.ReadAt(at, std::span(out->data() + at, n), &got);
    if (!s) {
      out->clear();
      return s;
    }
    at += got;
    if (got < n) {
      out->resize(at);
      break;
    }
  }
  return IoStatus::Ok();
}

IoStatus StampOf(std::string_view path, FileStamp* stamp) {
  struct stat st {};
  if (::stat(Str(path).c_str(), &st) != 0) return IoStatus::Fail(errno, "looking for");
  *stamp = StampFromStat(st);
  return IoStatus::Ok();
}

IoStatus FileSize(std::string_view path, std::uint64_t* size) {
  struct stat st {};
  if (::stat(Str(path).c_str(), &st) != 0) return IoStatus::Fail(errno, "reading the size of");
  *size = static_cast<std::uint64_t>(st.st_size);
  return IoStatus::Ok();
}

IoStatus PathExists(std::string_view path, bool* exists, bool* isDirectory) {
  struct stat st {};
  *exists = false;
  if (isDirectory) *isDirectory = false;
  if (::stat(Str(path).c_str(), &st) == 0) {
    *exists = true;
    if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
    return IoStatus::Ok();
  }
  if (errno == ENOENT || errno == ENOTDIR) return IoStatus::Ok();
  return IoStatus::Fail(errno, "looking for");
}

IoStatus RenameFile(std::string_view from, std::string_view to) {
  if (int e = Inject(FileOp::kRename)) return IoStatus::Fail(e, "renaming");
  if (::rename(Str(from).c_str(), Str(to).c_str()) != 0) return IoStatus::Fail(errno, "renaming");
  return IoStatus::Ok();
}

IoStatus RemoveFile(std::string_view path) {
  if (int e = Inject(FileOp::kRemove)) return IoStatus::Fail(e, "removing");
  if (::unlink(Str(path).c_str()) != 0) return IoStatus::Fail(errno, "removing");
  return IoStatus::Ok();
}

// "a/b.trd" gives "a", "b.trd" gives "." and "/b.trd" gives "/", so the result is never empty for
// a path without a directory.
std::string DirectoryOf(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return Str(path.substr(0, slash));
}

IoStatus SyncDirectory(std::string_view dir) {
  if (int e = Inject(FileOp::kSync)) return IoStatus::Fail(e, "syncing");
  int fd;
  do {
    fd = ::open(Str(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return IoStatus::Fail(errno, "syncing");
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  // Some file systems cannot sync a directory; the rename is done all the same.
  int e = (rc != 0 && errno != EINVAL && errno != EROFS) ? errno : 0;
  ::close(fd);
  return e ? IoStatus::Fail(e, "syncing") : IoStatus::Ok();
}

IoStatus ListDirectory(std::string_view dir, std::vector<DirEntry>* out) {
  out->clear();
  // Listing counts as an open in the plan.
  if (int e = Inject(FileOp::kOpen)) return IoStatus::Fail(e, "listing");
  std::string d = Str(dir.empty() ? std::string_view(".") : dir);
  DIR* h = ::opendir(d.c_str());
  if (!h) return IoStatus::Fail(errno, "listing");
  int dfd = ::dirfd(h);
  for (;;) {
    // readdir returns null both at the end and on an error; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    dirent* ent = ::readdir(h);
    if (!ent) {
      int e = errno;
      ::closedir(h);
      if (e) return IoStatus::Fail(e, "listing");
      break;
    }
    std::string_view name = ent->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // Looks the name up relative to the open directory, so no path has to be joined. Links are
    // followed: size, time and type are those of the file a link names.
    if (::fstatat(dfd, ent->d_name, &st, 0) != 0) continue;  // vanished, or a dangling link
    DirEntry e;
    e.name = Str(name);
    e.size = static_cast<std::uint64_t>(st.st_size);
    e.mtime = st.st_mtime;
    e.isRegular = S_ISREG(st.st_mode);
    e.isDirectory = S_ISDIR(st.st_mode);
    out->push_back(std::move(e));
  }
  // readdir gives no particular order; sorting by byte value makes the result repeatable.
  std::sort(out->begin(), out->end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return IoStatus::Ok();
}

namespace {

// Opens a device, FIFO or socket for writing through; the descriptor or -1.
IoStatus OpenWriteThrough(const std::string& path, int* fd) {
  if (int e = Inject(FileOp::kOpen)) return IoStatus::Fail(e, "opening");
  do {
    // Non-blocking: a FIFO without a reader is ENXIO at once, not a hang.
    *fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (*fd < 0 && errno == EINTR);
  if (*fd < 0) return IoStatus::Fail(errno, "opening");
  (void)::fcntl(*fd, F_SETFL, ::fcntl(*fd, F_GETFL) & ~O_NONBLOCK);
  return IoStatus::Ok();
}

// Creates a fresh temporary file beside path: O_EXCL and O_NOFOLLOW, so a
// link planted under the name is never followed, and mode 0600 until it is
// complete.
IoStatus CreateTempFile(const std::string& path, std::string* temp, int* fd) {
  if (int e = Inject(FileOp::kOpen)) return IoStatus::Fail(e, "creating");
  for (int attempt = 0; attempt < 16; ++attempt) {
    *temp = path + TempSuffix();
    do {
      *fd = ::open(temp->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (*fd < 0 && errno == EINTR);
    if (*fd >= 0) return IoStatus::Ok();
    if (errno != EEXIST) return IoStatus::Fail(errno, "creating");
  }
  return IoStatus::Fail(EEXIST, "creating");
}

}  // namespace

ReplaceHook SetReplaceHook(ReplaceHook hook) {
  return std::exchange(InstalledReplaceHook(), std::move(hook));
}

IoStatus ReplaceFile(std::string_view target, const std::function<IoStatus(File&)>& write,
                     const ReplaceOptions& options) {
  std::string path = Str(target);
  struct stat lst {};
  bool present = ::lstat(path.c_str(), &lst) == 0;
  // Renaming onto a symbolic link would replace the link and leave the file
  // it names as it was, while in-place writes go through the link: so the
  // file the link names is the one replaced.  A dangling link is replaced
  // like a missing file.
  if (present && S_ISLNK(lst.st_mode) && options.followLinks) {
    struct stat named {};
    const bool leads = ::stat(path.c_str(), &named) == 0;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      path = real;
      std::free(real);
      present = ::lstat(path.c_str(), &lst) == 0;
    } else if (leads && S_ISREG(named.st_mode)) {
      return IoStatus::Fail(errno, "opening");
    } else if (leads) {
      // A descriptor's link (/dev/stdout to a pipe) names no path, yet leads
      // to a pipe or socket that is written through it, never replaced.
      lst = named;
    }
  }
  // Whatever is there already, a device or a link too, stays.
  if (present && options.noReplace) return IoStatus::Fail(EEXIST, "creating");
  if (present && !S_ISREG(lst.st_mode) && !S_ISLNK(lst.st_mode)) {
    const unsigned type = lst.st_mode & S_IFMT;
    const bool throughable = type == S_IFCHR || type == S_IFIFO || type == S_IFSOCK;
    if (!throughable || !options.writeThroughDevices) return NotRegular(lst.st_mode, "opening");
    // A device or a pipe is written, never replaced by a regular file.
    int fd = -1;
    IoStatus s = OpenWriteThrough(path, &fd);
    if (!s) return s;
    File f(fd, true);
    s = write(f);
    if (s) s = f.Close();
    return s;
  }
  const bool regular = present && S_ISREG(lst.st_mode);
  // A file we may not write is refused, as an in-place write to it would
  // be: the rename alone would replace it behind its owner's back.
  if (regular && ::access(path.c_str(), W_OK) != 0) return IoStatus::Fail(errno, "opening");

  std::string temp;
  int fd = -1;
  IoStatus s = CreateTempFile(path, &temp, &fd);
  if (!s) return s;
  File f(fd);
  s = write(f);
  // The new file keeps the permissions of the one it replaces.
  if (s && ::fchmod(f.fd(), regular ? (lst.st_mode & 07777) : NewFileMode()) != 0)
    s = IoStatus::Fail(errno, "writing");
  if (s) s = f.Sync();
  if (s) s = f.Close();
  if (s && InstalledReplaceHook()) InstalledReplaceHook()(path);
  if (s && options.unchangedFrom) {
    FileStamp now;
    if (!StampOf(path, &now) || !(now == *options.unchangedFrom))
      s = IoStatus{kChangedMeanwhile, "replacing", ""};
  }
  if (s && options.noReplace) {
    // Neither call replaces: someone who was first keeps his file.  A file
    // system without the rename's flag takes a hard link, one without hard
    // links (FAT) the flag.
    if (int e = Inject(FileOp::kRename)) {
      s = IoStatus::Fail(e, "renaming");
    } else if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
      const bool noFlag = errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
      if (!noFlag || ::link(temp.c_str(), path.c_str()) != 0) {
        s = IoStatus::Fail(errno, errno == EEXIST ? "creating" : "renaming");
      }
      ::unlink(temp.c_str());
    }
  } else if (s) {
    s = RenameFile(temp, path);
  }
  if (!s) {
    f = File();
    ::unlink(temp.c_str());  // not counted: cleanup must not be made to fail
    return s;
  }
  // The new file is in place; a directory sync that fails for a reason such
  // as a full disk only leaves it less sure to survive a power cut, and a
  // message that nothing was written would be false.
  IoStatus synced = SyncDirectory(DirectoryOf(path));
  return !synced && UserCanMend(synced.err) ? IoStatus::Ok() : synced;
}

IoStatus ReplaceFile(std::string_view target, std::span<const std::uint8_t> content,
                     const ReplaceOptions& options) {
  return ReplaceFile(
      target,
      [content](File& f) {
        for (std::size_t at = 0; at < content.size(); at += kBlockSize) {
          std::size_t n = std::min(kBlockSize, content.size() - at);
          if (IoStatus s = f.WriteAt(at, content.subspan(at, n)); !s) return s;
        }
        return IoStatus::Ok();
      },
      options);
}

bool IsReplaceTempName(std::string_view name, long* pid) {
  const std::size_t mark = name.rfind(".~");
  if (mark == std::string_view::npos || mark == 0) return false;
  std::string_view rest = name.substr(mark + 2);
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0 || digits > 9) return false;
  std::string_view random = rest.substr(digits);
  // Earlier versions wrote NAME.~PID without the random part.
  if (!random.empty()) {
    if (random.size() != 17 || random[0] != '.') return false;
    for (char ch : random.substr(1)) {
      if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
    }
  }
  *pid = std::stol(std::string(rest.substr(0, digits)));
  return true;
}

bool HasReplaceTempFile(std::string_view target) {
  const std::string prefix = Str(BaseName(target)) + ".~";
  DIR* h = ::opendir(DirectoryOf(target).c_str());
  if (!h) return false;
  bool found = false;
  while (dirent* ent = ::readdir(h)) {
    long pid = 0;
    std::string_view name = ent->d_name;
    if (name.starts_with(prefix) && IsReplaceTempName(name, &pid)) found = true;
  }
  ::closedir(h);
  return found;
}

int RemoveLeftoverTempFiles(std::string_view path) {
  const std::string dir = DirectoryOf(path);
  DIR* h = ::opendir(dir.c_str());
  if (!h) return 0;
  int removed = 0;
  while (dirent* ent = ::readdir(h)) {
    long pid = 0;
    if (!IsReplaceTempName(ent->d_name, &pid) || pid == ::getpid()) continue;
    struct stat st {};
    if (::fstatat(::dirfd(h), ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    // A process that still runs may be writing the file this very moment.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    if (::unlinkat(::dirfd(h), ent->d_name, 0) == 0) ++removed;
  }
  ::closedir(h);
  return removed;
}

IoStatus LockFileExclusive(std::string_view path, int waitMs, File* out) {
  const std::int64_t deadline = MonotonicMs() + std::max(waitMs, 0);
  for (;;) {
    File f;
    if (IoStatus s = OpenFile(path, OpenMode::kRead, &f); !s) return s;
    while (::flock(f.fd(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return IoStatus::Fail(errno, "locking");
      if (MonotonicMs() >= deadline) return IoStatus::Fail(EWOULDBLOCK, "locking");
      timespec pause{0, 10 * 1000 * 1000};
      ::nanosleep(&pause, nullptr);
    }
    // The holder before us may have renamed a new file over the name: the
    // lock then guards a file nobody will read again.
    struct stat held {
    }, named{};
    if (::fstat(f.fd(), &held) != 0) return IoStatus::Fail(errno, "locking");
    if (::stat(Str(path).c_str(), &named) != 0) return IoStatus::Fail(errno, "locking");
    if (held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      *out = std::move(f);
      return IoStatus::Ok();
    }
  }
}

// ---- FaultPlan ----

void FaultPlan::FailNth(FileOp op, int n, int errnum, bool persistent) {
  rules_.push_back(Rule{false, op, n, errnum, persistent});
}

void FaultPlan::FailNthAny(int n, int errnum, bool persistent) {
  // The operation given here is only a filler; Next does not look at it when the first field is
  // true.
  rules_.push_back(Rule{true, FileOp::kOpen, n, errnum, persistent});
}

// The rules stay, so the same faults strike again at the same counts.
void FaultPlan::Reset() {
  for (int& c : counts_) c = 0;
  total_ = 0;
  failures_ = 0;
}

// Both counters advance before the rules are tried, so n counts from 1, and the first rule that
// matches decides. With a persistent rule for write 2 and errno 28, the first write gets 0, the
// second and later ones 28, and opens are unaffected.
int FaultPlan::Next(FileOp op) {
  int& c = counts_[static_cast<int>(op)];
  ++c;
  ++total_;
  for (const Rule& r : rules_) {
    // Counts are at least 1 by now, so -1 can mark a rule for another operation.
    int seen = r.any ? total_ : (r.op == op ? c : -1);
    if (seen < 0) continue;
    if (seen == r.n || (r.persistent && seen > r.n)) {
      ++failures_;
      return r.errnum;
    }
  }
  return 0;
}

// Remembers the plan installed before, so scopes can nest if they end in reverse order. The plan
// must outlive the scope, as only its address is kept.
ScopedFaultPlan::ScopedFaultPlan(FaultPlan& plan) : previous_(InstalledPlan()) {
  InstalledPlan() = &plan;
}

ScopedFaultPlan::~ScopedFaultPlan() {
  InstalledPlan() = previous_;
}

}  // namespace platform
