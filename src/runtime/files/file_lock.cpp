#include "runtime/files/file_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vx {

namespace {

void sayLocksRefused(int error) {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr,
               "vx-dos: the file system does not lock the word table (%s); runs that teach at "
               "the same time may mix their records\n",
               std::strerror(error));
}

}  // namespace

bool lockWholeFile(int fd, LockKind kind) {
  int operation = kind == LockKind::Shared ? LOCK_SH : LOCK_EX;
  int result;
  do result = ::flock(fd, operation);
  while (result != 0 && errno == EINTR);
  if (result != 0) sayLocksRefused(errno);
  return result == 0;
}

void unlockWholeFile(int fd) { ::flock(fd, LOCK_UN); }

}  // namespace vx
