#pragma once

#include "state/session.h"

namespace vx {

// The user asks how old the program is: a guess at "YOU>", then the answer.
void guessingGame(Session& session);
// The user states his age: compared with the program's, remembered, and doubted when it changes.
void ageConversation(Session& session);

}  // namespace vx
