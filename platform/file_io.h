// The file layer: every data-file operation of the program goes through these
// few calls over POSIX file descriptors.  Nothing here throws and nothing takes
// the fatal path on its own; each call returns an IoStatus (errno and the
// step that failed) and the caller decides whether a failure is an expected
// message ("file not found") or a fatal error.
//
// Reads and writes are positioned (pread/pwrite) and move whole blocks: the
// loops retry on EINTR and on partial transfers, so a short count only ever
// means end of file on reading.
//
// For tests a FaultPlan can be installed that makes the n-th open, read,
// write, rename, sync or remove fail with a chosen errno, and that counts the
// operations so a test can walk n over every operation of a routine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The kinds of operation a FaultPlan counts and can make fail.
enum class FileOp { kOpen, kRead, kWrite, kRename, kSync, kRemove };
inline constexpr int kFileOpCount = 6;
const char* FileOpName(FileOp op);  // "open", "read", ...

// The result of a file call.  err == 0 is success; otherwise err is the errno
// and `what` names the step for a message ("writing", "renaming", ...).
struct IoStatus {
  int err = 0;
  const char* what = "";
  // With err == kNotRegularFile: what the name is instead ("a FIFO", ...).
  const char* kind = "";
  bool ok() const { return err == 0; }
  explicit operator bool() const { return ok(); }
  static IoStatus Ok() { return {}; }
  static IoStatus Fail(int e, const char* w) { return {e, w, ""}; }
};

// Not an errno: the name is there but is no regular file (a FIFO, a device,
// a directory), so that reading it could block for ever or never end.
inline constexpr int kNotRegularFile = -1;
// Not an errno either: the file changed between reading it and replacing it.
inline constexpr int kChangedMeanwhile = -2;

// "writing THERMO.TRD": the context string for FatalIoError.
std::string IoContext(const IoStatus& s, std::string_view path);
// The reason in words: strerror, or "it is a FIFO" for kNotRegularFile.
std::string ReasonText(const IoStatus& s);
// "a FIFO", "a directory", "a character device", ... for a st_mode.
const char* FileKindName(unsigned mode);
// True for what a user can mend (rights, a read-only or full file system, a
// quota, a file size limit, a missing folder, a name that is no file); the
// rest (EIO ...) is the fatal path.
bool UserCanMend(int err);

// Every mode refuses a name that is not a regular file (kNotRegularFile)
// without blocking on it: a FIFO is opened without waiting for a writer.
enum class OpenMode {
  kRead,            // read only; the file must exist
  kReadWrite,       // read and write, no truncation; the file must exist
  kOpenOrCreate,    // read and write, created empty when missing, never truncated
  kCreateTruncate,  // read and write, created or cut to length 0
};

struct FileStamp;
struct ReplaceOptions;

// An open file.  Owns its descriptor; the destructor closes it (ignoring a
// close error: call Close() where that error matters, i.e. after writing).
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Reads up to buf.size() bytes at offset; *got receives the count, which is
  // below buf.size() only at end of file.  One read operation for a FaultPlan.
  IoStatus ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf, std::size_t* got) const;
  // Reads exactly buf.size() bytes; end of file before that is EIO.
  IoStatus ReadExactAt(std::uint64_t offset, std::span<std::uint8_t> buf) const;
  // Writes all of buf at offset (or fails).  One write operation.
  IoStatus WriteAt(std::uint64_t offset, std::span<const std::uint8_t> buf) const;
  // Counts as a write operation.
  IoStatus Truncate(std::uint64_t size) const;
  IoStatus Size(std::uint64_t* size) const;
  IoStatus Stamp(FileStamp* stamp) const;
  IoStatus Sync() const;
  IoStatus Close();

 private:
  friend IoStatus OpenFile(std::string_view path, OpenMode mode, File* out);
  friend IoStatus CreateScratchFile(std::string_view dir, File* out);
  friend IoStatus ReplaceFile(std::string_view, const std::function<IoStatus(File&)>&,
                              const ReplaceOptions&);
  explicit File(int fd, bool stream = false) : fd_(fd), stream_(stream) {}
  int fd_ = -1;
  bool stream_ = false;  // a device or FIFO written through: offsets do not apply
};

// Opens path; on failure *out is left closed.  One open operation.
IoStatus OpenFile(std::string_view path, OpenMode mode, File* out);

// A file for reading and writing without a name, in dir (mode 0600), gone
// with its descriptor: room for work too large for memory.  One open
// operation.
IoStatus CreateScratchFile(std::string_view dir, File* out);

// Reads the whole file in large blocks (one read operation per block), never
// more than the size it had when opened.
IoStatus ReadWholeFile(std::string_view path, std::vector<std::uint8_t>* out);
IoStatus ReadWholeFile(const File& file, std::vector<std::uint8_t>* out);

// Which file a name stood for and in which version: device, inode, size and
// modification time.  Two stamps differ when another program has replaced or
// written the file in between.
struct FileStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t mtimeSec = 0, mtimeNsec = 0;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of the file a path names now (links followed).
IoStatus StampOf(std::string_view path, FileStamp* stamp);

// Size of the file at path (stat; not counted by a FaultPlan).
IoStatus FileSize(std::string_view path, std::uint64_t* size);
// *exists is false (and the status ok) when the path does not exist;
// *isDirectory, when asked for, tells whether it is a directory.
IoStatus PathExists(std::string_view path, bool* exists, bool* isDirectory = nullptr);

IoStatus RenameFile(std::string_view from, std::string_view to);
IoStatus RemoveFile(std::string_view path);

// Directory part of a path for the POSIX layer: up to the last '/', or ".".
std::string DirectoryOf(std::string_view path);
// fsync of a directory, so that a rename in it survives a crash.  One sync
// operation (the open of the directory is not counted).
IoStatus SyncDirectory(std::string_view dir);

struct DirEntry {
  std::string name;
  std::uint64_t size = 0;
  std::time_t mtime = 0;
  bool isRegular = false;
  bool isDirectory = false;
};
// The entries of dir (without "." and ".."), sorted by name.  One open
// operation.  An entry that vanishes while listing is left out.
IoStatus ListDirectory(std::string_view dir, std::vector<DirEntry>* out);

// Atomic replace: writes a complete new file under a temporary name in the
// target's directory, syncs it, renames it over target and syncs the
// directory.  On any failure the temporary file is removed and target is
// untouched (the old version stays complete).  A target the process may not
// write is refused (EACCES, EROFS) before anything is created.  `write`
// fills the new file; it receives the file opened for writing at length 0.
//
// The temporary file is created exclusively, never through a link, under a
// name nobody can guess, with mode 0600; it gets the old file's mode (or the
// umask's) before the rename.  Only a regular file or a missing name is
// renamed over.  A character device, FIFO or socket is opened for writing
// and written through (a FIFO without a reader is ENXIO at once); a
// directory or block device is refused (kNotRegularFile).
struct ReplaceOptions {
  // A target that is a symbolic link stays one: the file it names is
  // replaced.  Off for names of the program's own (the backup), where a
  // planted link must never lead the write elsewhere: the link is replaced.
  bool followLinks = true;
  // Set: the replace is refused with kChangedMeanwhile when the file the
  // target names no longer has this stamp just before the rename.
  const FileStamp* unchangedFrom = nullptr;
  // Without replacing: a target that exists (of any kind) before or when the
  // new file is complete is left alone and the result is EEXIST (a rename
  // that never replaces, or a hard link).
  bool noReplace = false;
  // Off: a device, FIFO or socket is refused like a directory.
  bool writeThroughDevices = true;
};
IoStatus ReplaceFile(std::string_view target, const std::function<IoStatus(File&)>& write,
                     const ReplaceOptions& options = {});
IoStatus ReplaceFile(std::string_view target, std::span<const std::uint8_t> content,
                     const ReplaceOptions& options = {});
// True when a temporary file of a replace of target is in its directory.
bool HasReplaceTempFile(std::string_view target);
// Whether name (without directory) is the temporary file of some replace
// made by this program, and which process made it.
bool IsReplaceTempName(std::string_view name, long* pid);
// Removes the temporary files of replaces beside path (in its directory)
// whose process is gone and which belong to this user; a live process's
// files stay.  Returns how many were removed.
int RemoveLeftoverTempFiles(std::string_view path);

// Test only: called inside every replace of a regular file after the new
// file is complete and before the rename, so that a test can change the
// target meanwhile.  Not for use by threads.
using ReplaceHook = std::function<void(std::string_view target)>;
ReplaceHook SetReplaceHook(ReplaceHook hook);

// The exclusive advisory lock of the writers of a data file, held on a
// descriptor of the file itself (flock) from before it is read until after it
// is replaced.  Waits up to waitMs for another holder; then EWOULDBLOCK.  A
// file replaced while we waited is locked afresh under its name.  The lock
// goes with the File.
IoStatus LockFileExclusive(std::string_view path, int waitMs, File* out);

// Fault injection for tests.  The plan is owned by the test and installed
// with a ScopedFaultPlan.  It is the one process-wide hook of the file layer:
// file calls are made deep inside the database routines and dialogs, and
// handing a plan through every one of them would put a test-only parameter on
// every signature of the program.  With no plan installed the hook is a single
// null test.  Not for use by threads.
class FaultPlan {
 public:
  // Makes the n-th operation (1-based, counted from installation or Reset)
  // of kind op fail with errnum.  With `persistent`, every later one of that
  // kind fails too (a full disk, a pulled medium).
  void FailNth(FileOp op, int n, int errnum, bool persistent = false);
  // The same over operations of every kind counted together.
  void FailNthAny(int n, int errnum, bool persistent = false);
  // A failing write first writes the first half of its bytes (a torn write).
  void SetTornWrites(bool torn) { tornWrites_ = torn; }
  // Every single read or write system call moves at most this many bytes
  // (0 = no limit), to exercise the partial-transfer loops.
  void SetMaxTransfer(std::size_t bytes) { maxTransfer_ = bytes; }

  int count(FileOp op) const { return counts_[static_cast<int>(op)]; }
  int total() const { return total_; }
  int failures() const { return failures_; }  // operations made to fail so far
  void Reset();                               // counts and failures to 0, rules kept

  // Used by the file layer: counts one operation and returns the errno to
  // inject, or 0.
  int Next(FileOp op);
  bool tornWrites() const { return tornWrites_; }
  std::size_t maxTransfer() const { return maxTransfer_; }

 private:
  struct Rule {
    bool any = false;
    FileOp op = FileOp::kOpen;
    int n = 0;
    int errnum = 0;
    bool persistent = false;
  };
  std::vector<Rule> rules_;
  int counts_[kFileOpCount] = {};
  int total_ = 0;
  int failures_ = 0;
  bool tornWrites_ = false;
  std::size_t maxTransfer_ = 0;
};

// Installs a plan while it lives; restores the previous one after.
class ScopedFaultPlan {
 public:
  explicit ScopedFaultPlan(FaultPlan& plan);
  ~ScopedFaultPlan();
  ScopedFaultPlan(const ScopedFaultPlan&) = delete;
  ScopedFaultPlan& operator=(const ScopedFaultPlan&) = delete;

 private:
  FaultPlan* previous_;
};

}  // namespace platform
