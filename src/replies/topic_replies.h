#pragma once

#include "prompt/session.h"

namespace vx {

// The reply step after the scans: topic replies to a question about the program's abilities,
// the teaching instructions, or the translation that was asked for.
void answerTopics(Session& session);

}  // namespace vx
