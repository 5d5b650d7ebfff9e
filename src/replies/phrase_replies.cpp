#include "replies/phrase_replies.h"

#include "runtime/numbers.h"
#include "runtime/screen/console.h"
#include "state/big5_literal.h"

namespace vx {

namespace {

const MoodPhrase kMoodPhraseTable[] = {
    {"我不好", "為何ㄋ..?", false},
    {"我當然好", "真的喔.", false},
    {"我很好", "嗯...", true},
    {"我也", "喔..", false},
    {"白癡", "幹..去死,把我當白癡", false},
    {"真的", "對呀", false},
};

const Big5Literal kDontKnow = "不知道也.玩這程式的,可能都很幼智喔";
const Big5Literal kSixteenPerhaps = "....嗯16歲吧";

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
