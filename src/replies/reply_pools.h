#pragma once

#include "state/session.h"

namespace vx {

// A how-are-you greeting: one reply drawn from ten; the sixth greeting of a run ends it.
void greetingPool(Session& session);
// An insult or swear word: one reply drawn from fifteen.
void insultPool(Session& session);

}  // namespace vx
