#include "replies/phrase_replies.h"

#include "runtime/numbers.h"
#include "runtime/screen/console.h"
#include "state/big5_literal.h"

namespace vx {

namespace {

const MoodPhrase kMoodPhraseTable[] = {
    {"我不好"_big5, "為何ㄋ..?"_big5, false},
    {"我當然好"_big5, "真的喔."_big5, false},
    {"我很好"_big5, "嗯..."_big5, true},
    {"我也"_big5, "喔.."_big5, false},
    {"白癡"_big5, "幹..去死,把我當白癡"_big5, false},
    {"真的"_big5, "對呀"_big5, false},
};

const Big5Literal kDontKnow = "不知道也.玩這程式的,可能都很幼智喔"_big5;
const Big5Literal kSixteenPerhaps = "....嗯16歲吧"_big5;

}  // namespace

const std::span<const MoodPhrase> kMoodPhrases = kMoodPhraseTable;

void moodReplies(Session& session) {
  const DialogueState& state = session.state;
  for (const MoodPhrase& row : kMoodPhrases) {
    const Big5Text& phrase = row.phrase;
    if (sameText(pieceOf(state.inputLine, toInteger(state.scanPos), lengthOf(phrase)), phrase))
      session.console.printLine(row.reply);
  }
  session.console.printLine({});
}

void guessUserAge(Session& session) {
  session.console.printLine(kDontKnow);
  session.console.printLine(kSixteenPerhaps);
}

}  // namespace vx
