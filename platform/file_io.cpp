#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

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
  if (plan && plan->maxTransfer() > 0) return std::min(n, plan->maxTransfer());
  return n;
}

std::string Str(std::string_view s) {
  return std::string(s);
}

constexpr std::size_t kBlockSize = 1 << 16;

}  // namespace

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

std::string IoContext(const IoStatus& s, std::string_view path) {
  std::string c = s.what;
  if (!c.empty() && !path.empty()) c += ' ';
  c += path;
  return c;
}

// ---- File ----

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

IoStatus File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf, std::size_t* got) const {
  *got = 0;
  if (int e = Inject(FileOp::kRead)) return IoStatus::Fail(e, "reading");
  std::size_t done = 0;
  while (done < buf.size()) {
    ssize_t r = ::pread(fd_, buf.data() + done, TransferLimit(buf.size() - done),
                        static_cast<off_t>(offset + done));
    if (r < 0) {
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
    ssize_t r = ::pwrite(fd_, buf.data() + done, TransferLimit(todo - done),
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

IoStatus File::Sync() const {
  if (int e = Inject(FileOp::kSync)) return IoStatus::Fail(e, "syncing");
  while (::fsync(fd_) != 0) {
    if (errno != EINTR) return IoStatus::Fail(errno, "syncing");
  }
  return IoStatus::Ok();
}

IoStatus File::Close() {
  if (fd_ < 0) return IoStatus::Ok();
  int fd = std::exchange(fd_, -1);
  // After close() fails the descriptor is gone whatever errno says: no retry.
  if (::close(fd) != 0 && errno != EINTR) return IoStatus::Fail(errno, "closing");
  return IoStatus::Ok();
}

IoStatus OpenFile(std::string_view path, OpenMode mode, File* out) {
  *out = File();
  if (int e = Inject(FileOp::kOpen)) return IoStatus::Fail(e, "opening");
  int flags = O_CLOEXEC;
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
  *out = File(fd);
  return IoStatus::Ok();
}

IoStatus ReadWholeFile(std::string_view path, std::vector<std::uint8_t>* out) {
  out->clear();
  File f;
  if (IoStatus s = OpenFile(path, OpenMode::kRead, &f); !s) return s;
  std::uint64_t size = 0;
  if (IoStatus s = f.Size(&size); !s) return s;
  out->reserve(static_cast<std::size_t>(size));
  // Read until end of file rather than trusting the size: the file may grow.
  for (;;) {
    std::size_t at = out->size();
    out->resize(at + kBlockSize);
    std::size_t got = 0;
    IoStatus s = f.ReadAt(at, std::span(out->data() + at, kBlockSize), &got);
    out->resize(at + got);
    if (!s) return s;
    if (got < kBlockSize) break;
  }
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
  if (int e = Inject(FileOp::kOpen)) return IoStatus::Fail(e, "listing");
  std::string d = Str(dir.empty() ? std::string_view(".") : dir);
  DIR* h = ::opendir(d.c_str());
  if (!h) return IoStatus::Fail(errno, "listing");
  int dfd = ::dirfd(h);
  for (;;) {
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
    if (::fstatat(dfd, ent->d_name, &st, 0) != 0) continue;  // vanished, or a dangling link
    DirEntry e;
    e.name = Str(name);
    e.size = static_cast<std::uint64_t>(st.st_size);
    e.mtime = st.st_mtime;
    e.isRegular = S_ISREG(st.st_mode);
    e.isDirectory = S_ISDIR(st.st_mode);
    out->push_back(std::move(e));
  }
  std::sort(out->begin(), out->end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return IoStatus::Ok();
}

std::string ReplaceTempName(std::string_view target) {
  return Str(target) + ".~" + std::to_string(::getpid());
}

IoStatus ReplaceFile(std::string_view target, const std::function<IoStatus(File&)>& write) {
  // Renaming onto a symbolic link would replace the link and leave the file
  // it names as it was, while in-place writes go through the link: so the
  // file the link names is the one replaced.  A dangling link is replaced
  // like a missing file.
  std::string path = Str(target);
  struct stat lst {};
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }
  // A file we may not write is refused, as an in-place write to it would
  // be: the rename alone would replace it behind its owner's back.
  if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT) return IoStatus::Fail(errno, "opening");
  const std::string temp = ReplaceTempName(path);
  File f;
  IoStatus s = OpenFile(temp, OpenMode::kCreateTruncate, &f);
  if (!s) return s;
  // The new file keeps the permissions of the one it replaces.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) (void)::fchmod(f.fd(), st.st_mode & 07777);
  s = write(f);
  if (s) s = f.Sync();
  if (s) s = f.Close();
  if (s) s = RenameFile(temp, path);
  if (!s) {
    f = File();
    ::unlink(temp.c_str());  // not counted: cleanup must not be made to fail
    return s;
  }
  return SyncDirectory(DirectoryOf(path));
}

IoStatus ReplaceFile(std::string_view target, std::span<const std::uint8_t> content) {
  return ReplaceFile(target, [content](File& f) {
    for (std::size_t at = 0; at < content.size(); at += kBlockSize) {
      std::size_t n = std::min(kBlockSize, content.size() - at);
      if (IoStatus s = f.WriteAt(at, content.subspan(at, n)); !s) return s;
    }
    return IoStatus::Ok();
  });
}

// ---- FaultPlan ----

void FaultPlan::FailNth(FileOp op, int n, int errnum, bool persistent) {
  rules_.push_back(Rule{false, op, n, errnum, persistent});
}

void FaultPlan::FailNthAny(int n, int errnum, bool persistent) {
  rules_.push_back(Rule{true, FileOp::kOpen, n, errnum, persistent});
}

void FaultPlan::Reset() {
  for (int& c : counts_) c = 0;
  total_ = 0;
  failures_ = 0;
}

int FaultPlan::Next(FileOp op) {
  int& c = counts_[static_cast<int>(op)];
  ++c;
  ++total_;
  for (const Rule& r : rules_) {
    int seen = r.any ? total_ : (r.op == op ? c : -1);
    if (seen < 0) continue;
    if (seen == r.n || (r.persistent && seen > r.n)) {
      ++failures_;
      return r.errnum;
    }
  }
  return 0;
}

ScopedFaultPlan::ScopedFaultPlan(FaultPlan& plan) : previous_(InstalledPlan()) {
  InstalledPlan() = &plan;
}

ScopedFaultPlan::~ScopedFaultPlan() {
  InstalledPlan() = previous_;
}

}  // namespace platform
