#include "dictionary/translator.h"

#include "dictionary/plain_scan.h"
#include "runtime/numbers.h"
#include "runtime/screen/console.h"

namespace vx {

void translateLine(Session& session) {
  DialogueState& state = session.state;
  if (!isRaised(state.translateRequest) && !isRaised(state.translateVerbose)) return;
  LineTranslation translation = translateByPlainScan(state.inputLine, toInteger(state.inputLength),
                                                     state.dictKeys, state.dictValues);
  state.scanPos = static_cast<Single>(translation.endPosition);
  if (isRaised(state.translateVerbose)) {
    for (std::size_t entry : translation.matches)
      session.console.printLine(state.dictKeys[entry] + " = " + state.dictValues[entry],
                                TextOrigin::Outside);
  }
  if (!translation.text.empty()) {
    session.console.printContinuing("> ");
    session.console.printLine(translation.text, TextOrigin::Outside);
  }
  resetKeywordFlags(session);
  state.chatHandled = 1;
}

}  // namespace vx
