#pragma once

#include "state/session.h"

namespace vx {

// Loads the word table, shows the banner, learns the directory, then runs the prompt loop until
// the run ends (by an exception that only main catches).
[[noreturn]] void runProgram(Session& session);

}  // namespace vx
