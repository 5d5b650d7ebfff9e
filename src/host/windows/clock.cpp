/*
 * Reads the local time of day in hundredths of a second and the file clock in nanoseconds.
 */
#include "host/clock.h"

#include <windows.h>

namespace vx::host {

long hundredthsSinceMidnight() {
  SYSTEMTIME local;
  ::GetLocalTime(&local);
  // 01:02:03.450 gives 3723 * 100 + 45 = 372345.
  return ((local.wHour * 60L + local.wMinute) * 60L + local.wSecond) * 100L +
         local.wMilliseconds / 10;
}

std::int64_t nanosecondsOfFileClock() {
  // The clock of file times: 100 ns ticks from 1601.
  FILETIME now;
  ::GetSystemTimePreciseAsFileTime(&now);
  // The high half is widened first, as a 32-bit value cannot be shifted by 32.
  std::int64_t ticks =
      static_cast<std::int64_t>((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
  return (ticks - 116'444'736'000'000'000) * 100;
}

}  // namespace vx::host
