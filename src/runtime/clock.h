#pragma once

#include <chrono>

#include "state/single.h"

namespace vx {

// The time of day, and the steady time that tunes are timed by.
class Clock {
 public:
  using Instant = std::chrono::steady_clock::time_point;
  using Duration = Instant::duration;
  virtual ~Clock() = default;
  virtual long hundredthsSinceMidnight() = 0;
  // Safe to call from any thread: a sound device's own thread notes when it takes a tune.
  virtual Instant now() = 0;
  // Waits until `end`; false, sooner, when a signal asks the run to end.
  virtual bool sleepUntil(Instant end) = 0;
};

// Seconds since midnight, in hundredths, as a single-precision value.
Single clockSeconds(Clock& clock);

}  // namespace vx
