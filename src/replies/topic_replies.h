#pragma once

#include "state/session.h"

namespace vx {

// The reply step after the scans: topic replies to a question about the program's abilities,
// then the teaching instructions when the user offers to teach English. A block that answers
// lowers the keyword flags and sets chatHandled.
void answerTopics(Session& session);

}  // namespace vx
