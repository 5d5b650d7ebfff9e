#pragma once

#include <cstdint>

namespace vx::host {

// The local time of day in hundredths of a second since midnight.
long hundredthsSinceMidnight();

// The system's time of day in nanoseconds since 1970, on the clock that stamps files' times.
std::int64_t nanosecondsOfFileClock();

}  // namespace vx::host
