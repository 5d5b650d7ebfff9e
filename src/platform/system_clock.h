#pragma once

#include "runtime/clock.h"

namespace vx {

// Local time of day.
class SystemClock : public Clock {
 public:
  long hundredthsSinceMidnight() override;
};

}  // namespace vx
