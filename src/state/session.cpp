/*
 * Clears by assigning a fresh KeywordFlags, so a flag added there needs no line here.
 */
#include "state/session.h"

namespace vx {

void resetKeywordFlags(Session& session) {
  DialogueState& state = session.state;
  state.flags = KeywordFlags{};
  state.translateRequest = 0;
  state.translateVerbose = 0;
}

}  // namespace vx
