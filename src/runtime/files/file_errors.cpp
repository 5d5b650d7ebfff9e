/*
 * Maps `errno` values to the error codes a run reports. Opening and transferring share one table
 * and differ in what they test before it and in the code they fall back on.
 */
#include "runtime/files/file_errors.h"

#include <cerrno>

namespace vx {

namespace {

// The failures every file operation shares; nothing when the error has no message of its own.
bool sharedErrorOf(int error, ErrorCode& code) {
  // `code` is set only when the result is true, so callers may read theirs only then.
  switch (error) {
    case EACCES:
    case EPERM:
    case EISDIR:
      code = ErrorCode::PathFileAccessError;
      return true;
    case EROFS:
    case ETXTBSY:
      code = ErrorCode::PermissionDenied;
      return true;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      code = ErrorCode::DiskFull;
      return true;
    case EIO:
      code = ErrorCode::DeviceIoError;
      return true;
    case EMFILE:
    case ENFILE:
      code = ErrorCode::TooManyFiles;
      return true;
    default:
      return false;
  }
}

}  // namespace

ErrorCode openErrorOf(int error, bool forAppend, bool directoryMissing) {
  if (error == ENOENT) return directoryMissing ? ErrorCode::PathNotFound : ErrorCode::FileNotFound;
  if (error == ENOTDIR) return ErrorCode::PathNotFound;
  ErrorCode code;
  if (sharedErrorOf(error, code)) return code;
  // An `errno` outside the table, such as EINVAL, reads as a missing file, but as an access error
  // for an append.
  return forAppend ? ErrorCode::PathFileAccessError : ErrorCode::FileNotFound;
}

ErrorCode transferErrorOf(int error) {
  ErrorCode code;
  if (sharedErrorOf(error, code)) return code;
  return ErrorCode::DeviceIoError;
}

}  // namespace vx
