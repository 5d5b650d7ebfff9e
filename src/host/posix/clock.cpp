/*
 * Reads the system's real-time clock, as local time of day or as nanoseconds since the epoch.
 */
#include "host/clock.h"

#include <ctime>

namespace vx::host {

long hundredthsSinceMidnight() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  // One hundredth before midnight, 23:59:59.99, gives 8639999.
  return ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 100L +
         now.tv_nsec / 10'000'000L;
}

std::int64_t nanosecondsOfFileClock() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace vx::host
