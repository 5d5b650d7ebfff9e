#pragma once

namespace vx {

// Numbers of the dialogue are single-precision values, flags included (raised when 1).
using Single = float;

inline bool isRaised(Single flag) { return flag == 1; }

}  // namespace vx
