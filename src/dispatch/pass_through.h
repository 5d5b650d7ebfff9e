#pragma once

#include "state/session.h"

namespace vx {

// Learns the directory the next command will run in, for the prompt.
void captureWorkDir(Session& session);
// Runs a line nobody answered through the command interpreter. Any line can move the
// interpreter (cd, pushd, a script it sources), so the prompt's directory is learnt after each.
// A line holding a zero byte is refused, with a line that says why.
void passToDos(Session& session);

}  // namespace vx
