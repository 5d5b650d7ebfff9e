#pragma once

#include "state/session.h"

namespace vx {

// Learns the directory the next command will run in, for the prompt.
void captureWorkDir(Session& session);
// Runs a line nobody answered through the command interpreter; a line beginning with "cd"
// brings the prompt's directory up to date. A line holding a zero byte is refused, with a line
// that says why.
void passToDos(Session& session);

}  // namespace vx
