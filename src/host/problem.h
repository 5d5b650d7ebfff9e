#pragma once

#include <optional>
#include <string>
#include <utility>

namespace vx::host {

// The kinds of failure the floors above tell apart; each system maps its own codes onto them.
enum class Failure {
  NotFound,      // no file of that name
  PathNotFound,  // a directory of the path is missing or is no directory
  AccessDenied,  // not allowed, or a directory where a file was asked for
  ReadOnly,      // a read-only file system or a file in use
  InUse,         // a file that a run maps, which the system will neither cut back nor replace
  DiskFull,      // no room, or over the quota or the file size limit
  DeviceError,   // the device failed
  TooManyFiles,  // no descriptor or handle left
  OutOfMemory,   // no memory left for it
  Ended,         // a wait given up because a signal asks the run to end
  Unsafe,        // refused: a link, a device, a file of another user, a directory others write
  Other,
};

// Why a service of the system failed: the kind, and the system's own words for the reason.
struct Problem {
  Failure failure = Failure::Other;
  std::string reason;
};

// A value, or the problem that kept the service from giving one.
template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Problem problem) : problem_(std::move(problem)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  const Problem& problem() const { return problem_; }

 private:
  std::optional<T> value_;
  Problem problem_;
};

// What a service that gives no value returns: nothing when it worked.
using Outcome = std::optional<Problem>;

}  // namespace vx::host
