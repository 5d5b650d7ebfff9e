#include "dictionary/translator.h"

#include "dispatch/keyword_flags.h"

namespace vx {

void translateLine(Session& session) {
  DialogueState& state = session.state;
  if (!isRaised(state.translateRequest) && !isRaised(state.translateVerbose)) return;
  resetKeywordFlags(session);
  state.chatHandled = 1;
}

}  // namespace vx
