#pragma once

#include "runtime/screen/console.h"
#include "state/errors.h"

namespace vx {

// The error report: the message, the module and the location, on a line of their own.
void reportError(Console& console, const RunError& error);
// The break message, right where the cursor stands.
void reportBreak(Console& console);
// After an error report or a break, when a user is watching: wait for one fresh key.
void requestKeyIfWatched(Console& console);

}  // namespace vx
