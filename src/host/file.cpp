#include "host/file.h"

#include <thread>

#include "host/ending_signal.h"

namespace vx::host {

File::File(File&& other) noexcept : handle_(other.handle_), name_(std::move(other.name_)) {
  other.handle_ = kNone;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (isOpen()) closeHandle(handle_);
    handle_ = other.handle_;
    name_ = std::move(other.name_);
    other.handle_ = kNone;
  }
  return *this;
}

File::~File() {
  if (isOpen()) closeHandle(handle_);
}

Outcome File::lock(LockKind kind) {
  // A handler cannot end a wait that has not begun yet, nor, where the break is noted on another
  // thread, a wait in the system: the lock is asked for without waiting, and between the tries
  // the run sleeps no longer than it may take to notice the signal.
  for (;;) {
    if (endingSignalNoted()) return Problem{Failure::Ended, "the run is asked to end"};
    Result<bool> got = tryLock(kind);
    if (!got) return got.problem();
    if (*got) break;
    std::this_thread::sleep_for(kEndingSignalPoll);
  }
  // Nothing is read or written for a run that was told to end while it waited.
  if (endingSignalNoted()) {
    unlock();
    return Problem{Failure::Ended, "the run is asked to end"};
  }
  return std::nullopt;
}

}  // namespace vx::host
