/*
 * Maps host failures to the run's error codes in two layers: one shared table gives the codes
 * common to opens and transfers, and each public function supplies its own answer where the table
 * has none.
 */
#include "runtime/files/file_errors.h"

#include <optional>

namespace vx {

namespace {

using host::Failure;

// The failures every file operation shares; nothing when the failure has no message of its own.
std::optional<ErrorCode> sharedErrorOf(Failure failure) {
  switch (failure) {
    case Failure::AccessDenied:
      return ErrorCode::PathFileAccessError;
    case Failure::ReadOnly:
    case Failure::InUse:
      return ErrorCode::PermissionDenied;
    case Failure::DiskFull:
      return ErrorCode::DiskFull;
    case Failure::DeviceError:
      return ErrorCode::DeviceIoError;
    case Failure::TooManyFiles:
      return ErrorCode::TooManyFiles;
    default:
      // Missing names land here too, so an open settles them before asking; a transfer turns them
      // into DeviceIoError.
      return std::nullopt;
  }
}

}  // namespace

ErrorCode openErrorOf(Failure failure, bool forAppend, bool directoryMissing) {
  if (failure == Failure::NotFound)
    return directoryMissing ? ErrorCode::PathNotFound : ErrorCode::FileNotFound;
  if (failure == Failure::PathNotFound) return ErrorCode::PathNotFound;
  if (std::optional<ErrorCode> code = sharedErrorOf(failure)) return *code;
  // An append reports any other failure as an access error, other opens as a missing file.
  return forAppend ? ErrorCode::PathFileAccessError : ErrorCode::FileNotFound;
}

ErrorCode transferErrorOf(Failure failure) {
  return sharedErrorOf(failure).value_or(ErrorCode::DeviceIoError);
}

}  // namespace vx
