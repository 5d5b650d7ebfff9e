/*
 * Tells the local time of day and runs a steady clock a whole number of times faster than the
 * host's, shortening sleeps to match.
 */
#include "platform/system_clock.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "host/ending_signal.h"

namespace vx {

SystemClock::SystemClock(long rate) : rate_(rate), origin_(std::chrono::steady_clock::now()) {}

long SystemClock::hundredthsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 100L +
         now.tv_nsec / 10'000'000L;
}

Clock::Instant SystemClock::now() {
  return origin_ + (std::chrono::steady_clock::now() - origin_) * rate_;
}

bool SystemClock::sleepUntil(Instant end) {
  for (;;) {
    if (host::endingSignalNoted()) return false;
    const Instant now = this->now();
    if (now >= end) return true;
    // Rounded up, so that a remainder smaller than the rate still sleeps instead of spinning: at
    // rate 10, 95 ticks left give 104 / 10 = 10 host ticks, not 9.
    const Duration hostTime = (end - now + Duration(rate_ - 1)) / rate_;
    std::this_thread::sleep_for(std::min<Duration>(hostTime, host::kEndingSignalPoll));
  }
}

// Far from where the steady time would overflow in a run of years.
constexpr long kMostRate = 1000;

long clockRateAsked() {
  const char* asked = std::getenv("VX_DOS_CLOCK_RATE");
  if (!asked) return 1;
  char* end = nullptr;
  long rate = std::strtol(asked, &end, 10);
  // Text that is not wholly a number, such as 20x, or a value outside 2 to 1000 gives 1.
  return end != asked && *end == '\0' && rate > 1 && rate <= kMostRate ? rate : 1;
}

}  // namespace vx
