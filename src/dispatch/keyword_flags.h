#pragma once

#include "state/session.h"

namespace vx {

// Raise the flags of the listener, ability and question words found at scanPos.
void scanPersonKeywords(Session& session);
// Raise the flags of the topics (kTopics, replies/topic_replies.h) found at scanPos.
void scanTopicKeywords(Session& session);

}  // namespace vx
