/*
 * Opens, reads, writes, locks and syncs files through POSIX descriptors, which File and Directory
 * carry as handles. Failures come back as values that lastProblem builds from errno, so no other
 * call may come between the failing one and it. Reads and writes go on after an interrupting
 * signal or a partial transfer. The positioned calls leave the file position alone, while write
 * and startOver use it.
 */
#include "host/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "host/posix/failure.h"
#include "host/posix/file_status.h"
#include "host/signals.h"

namespace vx::host {

namespace {

using posix::lastProblem;

int descriptor(File::Handle handle) { return static_cast<int>(handle); }

// The mask can be read only by setting it, so it is set to 0 and put straight back. A mask of 022
// gives 0644.
mode_t newFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

int flagsOf(const OpenRules& rules) {
  int flags = O_CLOEXEC;
  switch (rules.access) {
    case OpenRules::Access::Read:
      flags |= O_RDONLY;
      break;
    case OpenRules::Access::ReadWrite:
      flags |= O_RDWR;
      break;
    case OpenRules::Access::Write:
      flags |= O_WRONLY;
      break;
  }
  if (rules.createMissing) flags |= O_CREAT;
  if (rules.appendOnly) flags |= O_APPEND;
  if (rules.noFollow) flags |= O_NOFOLLOW;
  // Opening a FIFO to read would otherwise wait for a writer before open could look at the file's
  // type and refuse it.
  if (rules.withoutWaiting || rules.regularOnly) flags |= O_NONBLOCK;
  return flags;
}

}  // namespace

Result<File> File::open(const std::string& path, const OpenRules& rules) {
  int flags = flagsOf(rules);
  int base = rules.from ? descriptor(rules.from->handle()) : AT_FDCWD;
  int fd;
  // The mode matters only when the call creates the file, and the umask still takes bits from it.
  do fd = ::openat(base, path.c_str(), flags, rules.userAlone ? 0600 : 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return lastProblem();
  File file(fd);
  if (rules.regularOnly) {
    struct stat info;
    if (::fstat(fd, &info) != 0) return lastProblem();
    if (!S_ISREG(info.st_mode)) return Problem{Failure::AccessDenied, "not a regular file"};
  }
  // Opened without waiting, it waits from now on as any file does.
  if (flags & O_NONBLOCK) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return file;
}

Result<File> File::createNew(const std::string& stem) {
  // mkostemp writes the chosen letters over the six X's, so `name` then holds the file's real
  // name.
  std::string name = stem + "XXXXXX";
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return lastProblem();
  return File(fd, std::move(name));
}

Result<File> File::createUnnamed(const std::string& directory) {
#ifdef O_TMPFILE
  // Not every file system supports O_TMPFILE; on failure a named file is made below and unlinked
  // at once, its contents lasting while the descriptor is open.
  int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return File(fd);
#endif
  Result<File> made = createNew(directory + "/vx-index-");
  if (made) ::unlink(made->name_.c_str());
  if (made) made->name_.clear();
  return made;
}

void File::closeHandle(Handle handle) { ::close(descriptor(handle)); }

// A count below the one asked for means the file ended: 100 bytes asked from 50 in a file of 120
// give 70.
Result<std::size_t> File::readAt(std::uint64_t from, char* into, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    ssize_t got =
        ::pread(descriptor(handle_), into + done, count - done, static_cast<off_t>(from + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return lastProblem();
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

Result<std::string> File::readAll() const {
  std::string text;
  char buffer[65536];
  for (off_t at = 0;;) {
    ssize_t got = ::pread(descriptor(handle_), buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return lastProblem();
    if (got == 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
}

// If 4 of 10 bytes are put at 100, the next turn puts the other 6 at 104. On Linux, a file opened
// with appendOnly takes them at its end, whatever `at` says.
Outcome File::writeAt(std::uint64_t at, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::pwrite(descriptor(handle_), bytes.data(), bytes.size(), static_cast<off_t>(at));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return lastProblem();
    bytes.remove_prefix(static_cast<std::size_t>(put));
    at += static_cast<std::uint64_t>(put);
  }
  return std::nullopt;
}

Outcome File::write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(descriptor(handle_), bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return lastProblem();
    // Without this, a call that keeps writing nothing would loop for ever.
    if (put == 0) return Problem{Failure::DeviceError, "nothing was written"};
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return std::nullopt;
}

Outcome File::resize(std::uint64_t size) {
  if (::ftruncate(descriptor(handle_), static_cast<off_t>(size)) != 0) return lastProblem();
  return std::nullopt;
}

Outcome File::startOver() {
  if (Outcome problem = resize(0)) return problem;
  // Truncating does not move the position; a write from the old one would leave a gap of zeros
  // before it.
  if (::lseek(descriptor(handle_), 0, SEEK_SET) != 0) return lastProblem();
  return std::nullopt;
}

Result<FileStatus> File::status() const {
  struct stat info;
  if (::fstat(descriptor(handle_), &info) != 0) return lastProblem();
  return posix::statusFrom(info);
}

Outcome File::sync() {
  // EINVAL and EROFS say that this kind of file cannot be synced, which counts as done.
  if (::fsync(descriptor(handle_)) == 0 || errno == EINVAL || errno == EROFS) return std::nullopt;
  return lastProblem();
}

Outcome File::takeNewFileMode() {
  if (::fchmod(descriptor(handle_), newFileMode()) != 0) return lastProblem();
  return std::nullopt;
}

// The lock belongs to the open file, so a second open of the same file competes with it even
// within the program. Changing the kind of a held lock is not one step: a false may leave no lock
// held.
Result<bool> File::tryLock(LockKind kind) {
  int operation = (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  for (;;) {
    if (::flock(descriptor(handle_), operation) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) return lastProblem();
  }
}

void File::unlock() { ::flock(descriptor(handle_), LOCK_UN); }

std::optional<std::string> File::systemName() const {
#ifdef __linux__
  char target[4096];
  std::string link = "/proc/self/fd/" + std::to_string(handle_);
  // readlink adds no ending null, so the length bounds the text.
  ssize_t length = ::readlink(link.c_str(), target, sizeof target);
  if (length > 0) return std::string(target, static_cast<std::size_t>(length));
#endif
  return std::nullopt;
}

// SIGXFSZ's default action ends the program; ignored, the write fails with EFBIG.
struct WritesPastTheSizeLimitFail::Held {
  SignalDisposition ignored{SIGXFSZ};
};

WritesPastTheSizeLimitFail::WritesPastTheSizeLimitFail() : held_(std::make_unique<Held>()) {}
WritesPastTheSizeLimitFail::~WritesPastTheSizeLimitFail() = default;

Result<Directory> Directory::open(const std::string& path) {
#ifdef O_PATH
  // O_PATH needs no read permission on the directory, and the descriptor still serves as a base
  // for openat.
  int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
  if (fd < 0) return lastProblem();
  return Directory(fd);
}

Result<FileStatus> Directory::status() const {
  struct stat info;
  if (::fstat(descriptor(handle_), &info) != 0) return lastProblem();
  return posix::statusFrom(info);
}

// The -1 keeps the moved-from object from closing the descriptor too.
Directory::Directory(Directory&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

Directory& Directory::operator=(Directory&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) ::close(descriptor(handle_));
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

Directory::~Directory() {
  if (handle_ >= 0) ::close(descriptor(handle_));
}

}  // namespace vx::host
