#include "replies/phrase_replies.h"

#include "runtime/numbers.h"
#include "runtime/screen/console.h"
#include "state/big5_literal.h"

namespace vx {

namespace {

struct MoodPhrase {
  const char* phrase;
  const char* reply;
};

const MoodPhrase kMoodPhrases[] = {
    {"我不好", "為何ㄋ..?"}, {"我當然好", "真的喔."},         {"我很好", "嗯..."},
    {"我也", "喔.."},        {"白癡", "幹..去死,把我當白癡"}, {"真的", "對呀"},
};

}  // namespace

void moodReplies(Session& session) {
  const DialogueState& state = session.state;
  for (const MoodPhrase& row : kMoodPhrases) {
    const Big5Text& phrase = big5(row.phrase);
    if (sameText(pieceOf(state.inputLine, toInteger(state.scanPos), lengthOf(phrase)), phrase))
      session.console.printLine(big5(row.reply));
  }
  session.console.printLine({});
}

void guessUserAge(Session& session) {
  session.console.printLine(big5("不知道也.玩這程式的,可能都很幼智喔"));
  session.console.printLine(big5("....嗯16歲吧"));
}

}  // namespace vx
