#pragma once

#include "state/session.h"

namespace vx {

// Decides what the current line is and routes it: a command, a reply, a translation, or the
// command interpreter.
void dispatchLine(Session& session);
void clearChatHandled(Session& session);

}  // namespace vx
