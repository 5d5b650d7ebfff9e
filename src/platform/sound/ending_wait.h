#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "state/ending_signal.h"

namespace vx {

// A signal's handler can wake neither a sleep nor a condition variable, so the waits of a tune
// look this often whether a signal has asked the run to end.
inline constexpr auto kEndingCheck = std::chrono::milliseconds(20);

// Sleeps until `end`; false, sooner, when a signal asks the run to end.
bool sleepUnlessEnding(std::chrono::steady_clock::time_point end);

// Waits on `changed` until `done` holds (true) or `deadline` passes; false, sooner, when a signal
// asks the run to end.
template <class Done>
bool waitUnlessEnding(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                      std::chrono::steady_clock::time_point deadline, Done done) {
  for (;;) {
    if (endingSignalNoted()) return false;
    auto until = std::min(deadline, std::chrono::steady_clock::now() + kEndingCheck);
    if (changed.wait_until(lock, until, done)) return true;
    if (until == deadline) return false;
  }
}

}  // namespace vx
