#include "dispatch/dispatcher.h"

#include "prompt/pass_through.h"

namespace vx {

void dispatchLine(Session& session) {
  passToDos(session);
  clearChatHandled(session);
}

void clearChatHandled(Session& session) { session.state.chatHandled = 0; }

}  // namespace vx
