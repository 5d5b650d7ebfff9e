#include "dispatch/keyword_flags.h"

namespace vx {

void scanPersonKeywords(Session&) {}
void scanTopicKeywords(Session&) {}

void resetKeywordFlags(Session& session) {
  DialogueState& state = session.state;
  state.flags = KeywordFlags{};
  state.translateRequest = 0;
  state.translateVerbose = 0;
}

}  // namespace vx
