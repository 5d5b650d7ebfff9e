#pragma once

#include "state/single.h"

namespace vx {

// The time of day.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual long hundredthsSinceMidnight() = 0;
};

// Seconds since midnight, in hundredths, as a single-precision value.
Single clockSeconds(Clock& clock);

}  // namespace vx
