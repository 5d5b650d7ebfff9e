#include "host/posix/directory_report.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "host/command_shell.h"

namespace vx::host {

namespace {

constexpr char kPrefix[] = "vx-dos.";
constexpr char kFifoName[] = "directory";
constexpr char kLockName[] = "lock";
// The lock file is locked under this name before it takes its own, so that no run sees the lock
// file of a live run unlocked.
constexpr char kLockMade[] = "lock.new";
constexpr std::size_t kUniqueLength = 6;  // what mkdtemp puts in place of its XXXXXX
// A directory without a lock file is a run's that is still making it, unless it is older than
// this (a run ended while making it, or a version of the program that kept no lock).
constexpr std::time_t kMakingTime = 60;
// No directory whose name is longer can be entered; the line end follows the name.
constexpr std::size_t kLongestReport = PATH_MAX + 1;

// The run's files, for the handlers of the signals that end the program.
char handlerFifo[PATH_MAX];
char handlerLock[PATH_MAX];
char handlerDirectory[PATH_MAX];
volatile std::sig_atomic_t handlerArmed = 0;

// Absolute, so that a line's cd leaves every name in it valid.
std::string temporaryDirectory() {
  const char* temporary = std::getenv("TMPDIR");
  std::string named = temporary && *temporary ? temporary : "/tmp";
  if (named.front() == '/') return named;
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) return named;
  std::string absolute = std::string(cwd) + "/" + named;
  std::free(cwd);
  return absolute;
}

// Whether `name` is of the form "vx-dos.PID.XXXXXX" that a run gives its private directory.
bool isRunDirectory(const char* name) {
  std::size_t prefix = sizeof kPrefix - 1;
  if (std::strncmp(name, kPrefix, prefix) != 0) return false;
  const char* digits = name + prefix;
  const char* dot = std::strchr(digits, '.');
  if (!dot || dot == digits || dot - digits > 9 || std::strlen(dot + 1) != kUniqueLength)
    return false;
  for (const char* c = digits; c < dot; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

// Whether the run that made `directory` is gone: nothing holds its lock (taken here, and held
// until the descriptor `*lock` is closed).
bool runIsGone(int directory, const struct stat& made, int* lock) {
  *lock = ::openat(directory, kLockName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (*lock < 0) return errno == ENOENT && made.st_mtime + kMakingTime < std::time(nullptr);
  struct stat info;
  return ::fstat(*lock, &info) == 0 && S_ISREG(info.st_mode) &&
         ::flock(*lock, LOCK_EX | LOCK_NB) == 0;
}

void removeFile(int directory, const char* name) {
  struct stat info;
  if (::fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      (S_ISFIFO(info.st_mode) || S_ISREG(info.st_mode)))
    ::unlinkat(directory, name, 0);
}

// Only a directory the user's own run made, holding no more than the run's files, is removed.
void removeLeftover(int temporary, const char* name) {
  int directory = ::openat(temporary, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (directory < 0) return;
  struct stat info;
  bool own = ::fstat(directory, &info) == 0 && info.st_uid == ::geteuid() &&
             (info.st_mode & 07777) == 0700;
  int lock = -1;
  bool gone = own && runIsGone(directory, info, &lock);
  if (gone)
    for (const char* file : {kFifoName, kLockName, kLockMade}) removeFile(directory, file);
  if (lock >= 0) ::close(lock);
  ::close(directory);
  if (gone) ::unlinkat(temporary, name, AT_REMOVEDIR);  // refused while anything else is in it
}

void copyForHandler(char (&to)[PATH_MAX], const std::string& from) {
  std::strcpy(to, from.c_str());
}

}  // namespace

namespace posix {

std::unique_ptr<DirectoryReport> DirectoryReport::open() {
  std::string pattern =
      temporaryDirectory() + "/" + kPrefix + std::to_string(::getpid()) + ".XXXXXX";
  if (pattern.size() + sizeof kLockMade + 1 >= PATH_MAX || !::mkdtemp(pattern.data()))
    return nullptr;
  std::unique_ptr<DirectoryReport> report(new DirectoryReport);
  report->directory_ = pattern;
  std::string made = pattern + "/" + kLockMade;
  report->held_ = ::open(made.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (report->held_ < 0 || ::flock(report->held_, LOCK_EX) != 0) {
    ::unlink(made.c_str());
    return nullptr;
  }
  std::string lock = pattern + "/" + kLockName;
  if (::rename(made.c_str(), lock.c_str()) != 0) {
    ::unlink(made.c_str());
    return nullptr;
  }
  report->lock_ = lock;
  std::string fifo = pattern + "/" + kFifoName;
  if (::mkfifo(fifo.c_str(), 0600) != 0) return nullptr;
  report->fifo_ = fifo;
  report->read_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (report->read_ < 0) return nullptr;
  report->write_ = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (report->write_ < 0) return nullptr;
  copyForHandler(handlerFifo, report->fifo_);
  copyForHandler(handlerLock, report->lock_);
  copyForHandler(handlerDirectory, report->directory_);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  handlerArmed = 1;
  return report;
}

DirectoryReport::~DirectoryReport() {
  handlerArmed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (read_ >= 0) ::close(read_);
  if (write_ >= 0) ::close(write_);
  if (!fifo_.empty()) ::unlink(fifo_.c_str());
  if (!lock_.empty()) ::unlink(lock_.c_str());
  if (held_ >= 0) ::close(held_);
  ::rmdir(directory_.c_str());
}

void DirectoryReport::collect() {
  char chunk[4096];
  for (;;) {
    ssize_t got = ::read(read_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    if (overflowed_) continue;
    collected_.append(chunk, static_cast<std::size_t>(got));
    if (collected_.size() > kLongestReport) {
      collected_.clear();
      overflowed_ = true;
    }
  }
}

std::string DirectoryReport::take() {
  collect();
  std::string report = overflowed_ ? std::string() : std::move(collected_);
  collected_.clear();
  overflowed_ = false;
  return report;
}

void DirectoryReport::removeLeftovers() {
  int temporary = ::open(temporaryDirectory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (temporary < 0) return;
  int listed = ::dup(temporary);
  DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
  if (!entries) {
    if (listed >= 0) ::close(listed);
    ::close(temporary);
    return;
  }
  while (const dirent* entry = ::readdir(entries))
    if (isRunDirectory(entry->d_name)) removeLeftover(temporary, entry->d_name);
  ::closedir(entries);
  ::close(temporary);
}

}  // namespace posix

void removeShellFilesInHandler() {
  if (!handlerArmed) return;
  ::unlink(handlerFifo);
  ::unlink(handlerLock);
  ::rmdir(handlerDirectory);
}

}  // namespace vx::host
