#pragma once

namespace vx {

// The comma form pads to the next print zone, on the screen and in files alike.
inline constexpr int kZoneWidth = 14;

}  // namespace vx
