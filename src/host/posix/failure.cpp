/*
 * Sorts errno values into the program's own kinds of failure and keeps the system's message beside
 * the kind.
 */
#include "host/posix/failure.h"

#include <cerrno>
#include <cstring>

namespace vx::host::posix {

namespace {

Failure failureOf(int error) {
  switch (error) {
    case ENOENT:
      return Failure::NotFound;
    case ENOTDIR:
      return Failure::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return Failure::AccessDenied;
    case EROFS:
    case ETXTBSY:
      return Failure::ReadOnly;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Failure::DiskFull;
    case EIO:
      return Failure::DeviceError;
    case EMFILE:
    case ENFILE:
      return Failure::TooManyFiles;
    // Besides a cycle of links, this is what an open with O_NOFOLLOW gives for a link at the last
    // name.
    case ELOOP:
      return Failure::Unsafe;
    default:
      return Failure::Other;
  }
}

}  // namespace

Problem problemOf(int error) { return {failureOf(error), std::strerror(error)}; }

// Call it before anything else can change errno.
Problem lastProblem() { return problemOf(errno); }

}  // namespace vx::host::posix
