#pragma once

#include "host/problem.h"

namespace vx::host::posix {

// The problem an errno value names: its kind, and the system's words for it.
Problem problemOf(int error);
// The problem of the errno the last call left.
Problem lastProblem();

}  // namespace vx::host::posix
