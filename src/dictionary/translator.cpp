#include "dictionary/translator.h"

#include <vector>

#include "dictionary/word_store.h"
#include "runtime/numbers.h"
#include "runtime/screen/console.h"

namespace vx {

void translateLine(Session& session) {
  DialogueState& state = session.state;
  if (!isRaised(state.translateRequest) && !isRaised(state.translateVerbose)) return;
  const Big5Text& line = state.inputLine;
  int length = toInteger(state.inputLength);
  Big5Text translation;
  std::vector<std::uint32_t> matches;
  int position = 1;
  for (; position <= length; ++position) {
    if (!state.dictionary || static_cast<std::size_t>(position) > line.size()) continue;
    KeyMatch match = state.dictionary->longestAt(line, static_cast<std::size_t>(position) - 1);
    if (match.length == 0) continue;
    matches.push_back(match.entry);
    translation += state.dictionary->value(match.entry);
    position += static_cast<int>(match.length);
  }
  state.scanPos = static_cast<Single>(position);
  if (isRaised(state.translateVerbose)) {
    for (std::uint32_t entry : matches) {
      session.console.printLine(Big5Text(state.dictionary->key(entry)) + " = " +
                                Big5Text(state.dictionary->value(entry)));
    }
  }
  if (!translation.empty()) {
    session.console.printContinuing("> ");
    session.console.printLine(translation);
  }
  resetKeywordFlags(session);
  state.chatHandled = 1;
}

}  // namespace vx
