#include "runtime/files/file_lock.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/ending_signal.h"
#include "state/errors.h"

namespace vx {

namespace {

// A handler cannot end a wait that has not begun yet, so the lock is asked for without waiting,
// and between the tries the run sleeps no longer than it may take to notice SIGTERM or SIGHUP.
constexpr long kRetryNanoseconds = 20'000'000;

void sayLocksRefused(int error) {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr,
               "vx-dos: the file system does not lock the word table (%s); runs that teach at "
               "the same time may mix their records\n",
               std::strerror(error));
}

void endIfSignalled(int fd) {
  if (int signal = host::endingSignalNoted()) {
    ::close(fd);
    throw RunSignalled{signal};
  }
}

}  // namespace

bool lockWholeFile(int fd, LockKind kind) {
  int operation = (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  for (;;) {
    endIfSignalled(fd);
    if (::flock(fd, operation) == 0) break;
    if (errno == EWOULDBLOCK) {
      timespec retry{0, kRetryNanoseconds};
      ::nanosleep(&retry, nullptr);  // a signal ends it sooner
    } else if (errno != EINTR) {
      sayLocksRefused(errno);
      return false;
    }
  }
  // Nothing is read or written for a run that was told to end while it waited.
  endIfSignalled(fd);
  return true;
}

void unlockWholeFile(int fd) { ::flock(fd, LOCK_UN); }

}  // namespace vx
