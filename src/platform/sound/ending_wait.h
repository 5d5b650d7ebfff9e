#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "host/ending_signal.h"
#include "runtime/clock.h"

namespace vx {

// Waits on `changed` until `done` holds (true) or `deadline` on `clock` passes; false, sooner,
// when a signal asks the run to end (looked at every host::kEndingSignalPoll).
template <class Done>
bool waitUnlessEnding(Clock& clock, std::condition_variable& changed,
                      std::unique_lock<std::mutex>& lock, Clock::Instant deadline, Done done) {
  for (;;) {
    if (host::endingSignalNoted()) return false;
    const Clock::Instant now = clock.now();
    const Clock::Instant until = std::min(deadline, now + host::kEndingSignalPoll);
    if (changed.wait_for(lock, until - now, done)) return true;
    if (until == deadline) return false;
  }
}

}  // namespace vx
