#pragma once

#include "host/problem.h"

namespace vx::host::windows {

// The problem a system error code names: its kind, and the system's words for it.
Problem problemOf(unsigned long error);
// The problem of the error the last call left.
Problem lastProblem();

}  // namespace vx::host::windows
