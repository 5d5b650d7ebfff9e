#pragma once

#include "runtime/clock.h"

namespace vx {

// Local time of day and the host's steady clock. The steady time runs `rate` times faster than
// the host's, as the tests run the program (VX_DOS_CLOCK_RATE), so that a tune passes sooner.
class SystemClock : public Clock {
 public:
  explicit SystemClock(long rate = 1);
  long hundredthsSinceMidnight() override;
  Instant now() override;
  bool sleepUntil(Instant end) override;

 private:
  const long rate_;
  const Instant origin_;
};

// The clock's rate that the environment asks for: VX_DOS_CLOCK_RATE when it is a whole number
// from 2 to 1000, else 1.
long clockRateAsked();

}  // namespace vx
