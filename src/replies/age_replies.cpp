/*
 * Answers questions and statements about age. The guessing game is complete in one call, while the
 * age conversation goes on from line to line through statedAge and ageChangeCount in the dialogue
 * state.
 */
#include "replies/age_replies.h"

#include "runtime/numbers.h"
#include "runtime/screen/console.h"
#include "state/big5_literal.h"

namespace vx {

namespace {

constexpr double kOwnAge = 17;

const Big5Literal kGuessPrompt = "你猜呀!!"_big5;
const Big5Literal kGuessedRight = "答對拉!!!"_big5;
const Big5Literal kOwnAgeLine = "我17歲."_big5;
const Big5Literal kToldYouToStop = "叫你不要說聽到沒...煩"_big5;
const Big5Literal kNotBelieved = "不用說了我不相信你"_big5;
const Big5Literal kWereYouNot = "你不是"_big5;
const Big5Literal kHowOldReally = "歲嗎?,你到底幾歲呀?"_big5;
const Big5Literal kSameAge = "跟我一樣,我也是17歲"_big5;
const Big5Literal kOlder = ",比我大"_big5;
const Big5Literal kYounger = ",比我小"_big5;

}  // namespace

// The guess is compared as text, and the answer follows whether it was right or not.
void guessingGame(Session& session) {
  Console& console = session.console;
  console.printLine(kGuessPrompt);
  session.state.guessAnswer = console.inputFields("YOU>"_ascii);
  if (sameText(session.state.guessAnswer, "17"_ascii)) console.printLine(kGuessedRight);
  console.printLine(kOwnAgeLine);
}

void ageConversation(Session& session) {
  DialogueState& state = session.state;
  Console& console = session.console;
  // Skips the two bytes of the character at scanPos and takes the next two as the age.
  state.ageText = pieceOf(state.inputLine, toInteger(state.scanPos + 2), 2);
  double age = numericValue(state.ageText);
  // Only an age that differs from statedAge moves the count. With 20 remembered and a count of 1,
  // "25" is doubted with the old 20, the next differing age is not believed, and later ones are
  // rebuffed; 20 stays remembered, and saying 20 again still gets the comparison below.
  if (age != static_cast<double>(state.statedAge)) {
    if (state.ageChangeCount == 3) {
      console.printLine(kToldYouToStop);
      return;
    }
    if (state.ageChangeCount == 2) {
      console.printLine(kNotBelieved);
      state.ageChangeCount = 3;
      return;
    }
    if (state.ageChangeCount == 1) {
      console.printContinuing(kWereYouNot);
      console.printNumber(state.statedAge);
      console.printLine(kHowOldReally);
      state.ageChangeCount = 2;
      return;
    }
    state.ageChangeCount = state.ageChangeCount + 1;
  }
  if (age == kOwnAge)
    console.printLine(kSameAge);
  else if (age > kOwnAge)
    console.printLine(state.ageText + kOlder.text());
  else
    console.printLine(state.ageText + kYounger.text());
  state.statedAge = static_cast<Single>(age);
}

}  // namespace vx
