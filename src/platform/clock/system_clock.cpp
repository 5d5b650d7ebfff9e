/*
 * Supplies the host's time of day unchanged and a steady time that runs rate_ times as fast from
 * the moment of construction. An end given to sleepUntil must be on the scale of now(), since the
 * wait is divided by the rate.
 */
#include "platform/clock/system_clock.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "host/clock.h"
#include "host/ending_signal.h"
#include "host/environment.h"

namespace vx {

SystemClock::SystemClock(long rate) : rate_(rate), origin_(std::chrono::steady_clock::now()) {}

long SystemClock::hundredthsSinceMidnight() { return host::hundredthsSinceMidnight(); }

Clock::Instant SystemClock::now() {
  return origin_ + (std::chrono::steady_clock::now() - origin_) * rate_;
}

bool SystemClock::sleepUntil(Instant end) {
  for (;;) {
    if (host::endingSignalNoted()) return false;
    const Instant now = this->now();
    if (now >= end) return true;
    // Rounds up: 5 ticks left at rate 10 sleep (5 + 9) / 10 = 1 tick, not 0, which would spin. The
    // cap has the ending signal looked at regularly.
    const Duration hostTime = (end - now + Duration(rate_ - 1)) / rate_;
    std::this_thread::sleep_for(std::min<Duration>(hostTime, host::kEndingSignalPoll));
  }
}

// Far from where the steady time would overflow in a run of years.
constexpr long kMostRate = 1000;

long clockRateAsked() {
  std::optional<std::string> asked = host::environmentVariable("VX_DOS_CLOCK_RATE");
  if (!asked) return 1;
  char* end = nullptr;
  long rate = std::strtol(asked->c_str(), &end, 10);
  return end != asked->c_str() && *end == '\0' && rate > 1 && rate <= kMostRate ? rate : 1;
}

}  // namespace vx
