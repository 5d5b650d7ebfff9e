#include "dictionary/translator.h"

#include "dictionary/word_store.h"
#include "runtime/numbers.h"
#include "runtime/screen/console.h"

namespace vx {

namespace {

// The starts of the characters of a line, counted from its first byte (a lead byte takes the
// next byte with it), asked for at positions that only grow.
class CharacterStarts {
 public:
  explicit CharacterStarts(std::string_view line) : line_(line) {}
  bool at(std::size_t at) {
    while (next_ < at) next_ += characterLengthAt(line_, next_);
    return next_ == at;
  }

 private:
  std::string_view line_;
  std::size_t next_ = 0;  // the first character start not before the last position asked
};

}  // namespace

LineMatches matchLine(const WordStore* table, const Big5Text& line, int length) {
  LineMatches found;
  CharacterStarts starts(line.bytes());
  int position = 1;
  for (; position <= length; ++position) {
    if (!table || static_cast<std::size_t>(position) > line.size()) continue;
    // Half a character is no word: a gloss of it would be plainly wrong.
    if (!starts.at(static_cast<std::size_t>(position) - 1)) continue;
    KeyMatch match = table->longestAt(line.bytes(), static_cast<std::size_t>(position) - 1);
    if (match.length == 0) continue;
    found.entries.push_back(match.entry);
    position += static_cast<int>(match.length);
  }
  found.endPosition = position;
  return found;
}

void translateLine(Session& session) {
  DialogueState& state = session.state;
  if (!isRaised(state.translateRequest) && !isRaised(state.translateVerbose)) return;
  const WordStore* table = state.dictionary.get();
  LineMatches found = matchLine(table, state.inputLine, toInteger(state.inputLength));
  state.scanPos = static_cast<Single>(found.endPosition);
  Big5Text translation;
  for (std::uint32_t entry : found.entries) {
    Big5Text value = table->value(entry);
    if (isRaised(state.translateVerbose))
      session.console.printLine(table->key(entry) + " = "_ascii + value, TextOrigin::Outside);
    translation = joined(std::move(translation), value);
  }
  if (!translation.empty()) {
    session.console.printContinuing("> "_ascii);
    session.console.printLine(translation, TextOrigin::Outside);
  }
  resetKeywordFlags(session);
  // Set even when nothing matched and nothing was printed, so the dispatcher does not run the line
  // as a system command.
  state.chatHandled = 1;
}

}  // namespace vx
