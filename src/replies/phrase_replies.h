#pragma once

#include "state/session.h"

namespace vx {

// What the user says about how he is, and a few short remarks: one fixed line each.
void moodReplies(Session& session);
// The user asks how old he is.
void guessUserAge(Session& session);

}  // namespace vx
