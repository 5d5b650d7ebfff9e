#pragma once

#include "state/session.h"

namespace vx {

// The farewell, then the normal end of the run.
[[noreturn]] void quitCommand(Session& session);
// The version display.
void versionCommand(Session& session);

}  // namespace vx
