/*
 * Sleeps on the host's steady clock in slices of at most 20 ms, checking for an ending signal
 * before each.
 */
#include "platform/sound/ending_wait.h"

#include <thread>

namespace vx {

bool sleepUnlessEnding(std::chrono::steady_clock::time_point end) {
  for (;;) {
    if (endingSignalNoted()) return false;
    auto now = std::chrono::steady_clock::now();
    if (now >= end) return true;
    std::this_thread::sleep_until(std::min(end, now + kEndingCheck));
  }
}

}  // namespace vx
