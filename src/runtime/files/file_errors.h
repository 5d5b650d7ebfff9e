#pragma once

#include "host/problem.h"
#include "state/errors.h"

namespace vx {

// The error a failed open reports. `directoryMissing` tells a missing file from a name whose
// directory does not exist.
ErrorCode openErrorOf(host::Failure failure, bool forAppend, bool directoryMissing);
// The error a failed read, write or sync reports.
ErrorCode transferErrorOf(host::Failure failure);

}  // namespace vx
