#pragma once

namespace vx::host {

// The local time of day in hundredths of a second since midnight.
long hundredthsSinceMidnight();

}  // namespace vx::host
