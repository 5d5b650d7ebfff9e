/*
 * Makes a private directory with a FIFO in it, gathers what is written there and removes both
 * again. open() sets up the pair and records its paths for the signal handler, collect() drains
 * the FIFO into a buffer, take() hands the buffer over and resets it, and the destructor cleans
 * up. The handler's paths are one set for the whole process, so they describe one report at a
 * time. removeLeftovers() finds directories of ended processes by the process number in their
 * names.
 */
#include "platform/shell/directory_report.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace vx {

namespace {

constexpr char kPrefix[] = "vx-dos.";
constexpr char kFifoName[] = "directory";
constexpr std::size_t kUniqueLength = 6;  // what mkdtemp puts in place of its XXXXXX
// No directory whose name is longer can be entered; the line end follows the name.
constexpr std::size_t kLongestReport = PATH_MAX + 1;

// The report of the command running now, for the handlers of the signals that end the program.
char handlerFifo[PATH_MAX];
char handlerDirectory[PATH_MAX];
// Set only while both paths above are complete; the handler reads it first.
volatile std::sig_atomic_t handlerArmed = 0;

std::string temporaryDirectory() {
  const char* temporary = std::getenv("TMPDIR");
  return temporary && *temporary ? temporary : "/tmp";
}

// The process that made a private directory of the name "vx-dos.PID.XXXXXX"; 0 for any other.
pid_t makerOf(const char* name) {
  std::size_t prefix = sizeof kPrefix - 1;
  if (std::strncmp(name, kPrefix, prefix) != 0) return 0;
  const char* digits = name + prefix;
  const char* dot = std::strchr(digits, '.');
  // At most 9 digits, so the number cannot overflow below. "vx-dos.123.AbCdEf" has 3 digits and a
  // 6-character tail, and gives 123.
  if (!dot || dot == digits || dot - digits > 9 || std::strlen(dot + 1) != kUniqueLength) return 0;
  pid_t pid = 0;
  for (const char* c = digits; c < dot; ++c) {
    if (*c < '0' || *c > '9') return 0;
    pid = pid * 10 + (*c - '0');
  }
  return pid;
}

// Signal 0 only asks whether the process exists. Failure with EPERM means it does, under another
// user, so ESRCH alone counts as gone.
bool processIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Only a directory the user's own run made, holding no more than the report, is removed.
void removeLeftover(int temporary, const char* name) {
  // The checks below are made on this descriptor, and O_NOFOLLOW keeps a link of that name from
  // leading elsewhere.
  int directory = ::openat(temporary, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (directory < 0) return;
  struct stat info;
  bool own = ::fstat(directory, &info) == 0 && info.st_uid == ::geteuid() &&
             (info.st_mode & 07777) == 0700;
  struct stat report;
  if (own && ::fstatat(directory, kFifoName, &report, AT_SYMLINK_NOFOLLOW) == 0 &&
      (S_ISFIFO(report.st_mode) || S_ISREG(report.st_mode)))
    ::unlinkat(directory, kFifoName, 0);
  ::close(directory);
  if (own) ::unlinkat(temporary, name, AT_REMOVEDIR);  // refused while anything else is in it
}

}  // namespace

std::unique_ptr<DirectoryReport> DirectoryReport::open() {
  std::string pattern =
      temporaryDirectory() + "/" + kPrefix + std::to_string(::getpid()) + ".XXXXXX";
  // Writes the unique letters into `pattern` itself and makes the directory with mode 0700, which
  // removeLeftover later looks for.
  if (!::mkdtemp(pattern.data())) return nullptr;
  std::unique_ptr<DirectoryReport> report(new DirectoryReport);
  report->directory_ = pattern;
  report->fifo_ = pattern + "/" + kFifoName;
  if (::mkfifo(report->fifo_.c_str(), 0600) != 0) {
    // With the name cleared, the destructor skips the unlink and removes just the directory.
    report->fifo_.clear();
    return nullptr;
  }
  // The reading end must come first: opening a FIFO for writing with O_NONBLOCK fails while nobody
  // has it open for reading.
  report->read_ = ::open(report->fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (report->read_ < 0) return nullptr;
  report->write_ = ::open(report->fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (report->write_ < 0) return nullptr;
  // Paths too long for the arrays are left unrecorded, and the handler then does nothing.
  if (report->fifo_.size() < sizeof handlerFifo) {
    std::strcpy(handlerFifo, report->fifo_.c_str());
    std::strcpy(handlerDirectory, report->directory_.c_str());
    // Keeps the compiler from moving the copies past the flag, so a handler never sees half a
    // path.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    handlerArmed = 1;
  }
  return report;
}

DirectoryReport::~DirectoryReport() {
  // Disarmed before anything is removed, so the handler no longer touches these paths.
  handlerArmed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (read_ >= 0) ::close(read_);
  if (write_ >= 0) ::close(write_);
  if (!fifo_.empty()) ::unlink(fifo_.c_str());
  ::rmdir(directory_.c_str());
}

void DirectoryReport::collect() {
  char chunk[4096];
  for (;;) {
    // An empty FIFO gives EAGAIN, which ends the loop; end of file does not occur while write_ is
    // open.
    ssize_t got = ::read(read_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    // Goes on reading and drops the bytes, because a full FIFO would block the writer.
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
  // A moved-from string has no specified content, so it is cleared before the next report.
  collected_.clear();
  overflowed_ = false;
  return report;
}

void DirectoryReport::removeLeftovers() {
  int temporary = ::open(temporaryDirectory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (temporary < 0) return;
  // closedir also closes the descriptor given to fdopendir; the duplicate leaves `temporary`
  // usable for removeLeftover.
  int listed = ::dup(temporary);
  DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
  if (!entries) {
    if (listed >= 0) ::close(listed);
    ::close(temporary);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    pid_t maker = makerOf(entry->d_name);
    if (maker > 0 && maker != ::getpid() && processIsGone(maker))
      removeLeftover(temporary, entry->d_name);
  }
  ::closedir(entries);
  ::close(temporary);
}

void removeDirectoryReportInHandler() {
  if (!handlerArmed) return;
  ::unlink(handlerFifo);
  ::rmdir(handlerDirectory);
}

}  // namespace vx
