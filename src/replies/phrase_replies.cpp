/*
 * Recognises a few fixed remarks and stated ages in the input line and answers them. The tests
 * moodPhraseAt and statesAgeAt take a position, while moodReplies and ageConversation read the
 * line again at `scanPos`, so that must stand where the test succeeded. What is remembered between
 * lines, the stated age and the number of times it changed, lives in the dialogue state.
 */
#include "replies/phrase_replies.h"

#include "runtime/numbers.h"
#include "runtime/screen/console.h"
#include "state/big5_literal.h"

namespace vx {

namespace {

// The dispatcher routes a line to the mood replies where one of these phrases stands, those
// marked `afterGreeting` only once the program has been greeted; the replies then answer every
// phrase found there, marked or not.
struct MoodPhrase {
  Big5Literal phrase;
  Big5Literal reply;
  bool afterGreeting;
};

// No phrase here begins with another one, so at most one row matches at a position. A new row that
// breaks this would make moodReplies print several replies.
const MoodPhrase kMoodPhrases[] = {
    {"我不好"_big5, "為何ㄋ..?"_big5, false},
    {"我當然好"_big5, "真的喔."_big5, false},
    {"我很好"_big5, "嗯..."_big5, true},
    {"我也"_big5, "喔.."_big5, false},
    {"白癡"_big5, "幹..去死,把我當白癡"_big5, false},
    {"真的"_big5, "對呀"_big5, false},
};

const Big5Literal kDontKnow = "不知道也.玩這程式的,可能都很幼智喔"_big5;
const Big5Literal kSixteenPerhaps = "....嗯16歲吧"_big5;

const Big5Literal kGuessPrompt = "你猜呀!!"_big5;
const Big5Literal kGuessedRight = "答對拉!!!"_big5;
const Big5Literal kOwnAgeLine = "我17歲."_big5;

const Big5Literal kAgeWord = "我"_big5;
const Big5Literal kYearsWord = "歲"_big5;
// The age is also spelled out in kOwnAgeLine, kSameAge and the "17" that guessingGame compares
// with; they have to change together.
constexpr double kOwnAge = 17;
// A stated age lies between these, both left out.
constexpr double kBelowAges = 10;
constexpr double kAboveAges = 60;
const Big5Literal kToldYouToStop = "叫你不要說聽到沒...煩"_big5;
const Big5Literal kNotBelieved = "不用說了我不相信你"_big5;
const Big5Literal kWereYouNot = "你不是"_big5;
const Big5Literal kHowOldReally = "歲嗎?,你到底幾歲呀?"_big5;
const Big5Literal kSameAge = "跟我一樣,我也是17歲"_big5;
const Big5Literal kOlder = ",比我大"_big5;
const Big5Literal kYounger = ",比我小"_big5;

}  // namespace

bool moodPhraseAt(const DialogueState& state, int position) {
  for (const MoodPhrase& row : kMoodPhrases)
    if (isAt(state.inputLine, position, row.phrase.text()) &&
        (!row.afterGreeting || isRaised(state.greetedFlag)))
      return true;
  return false;
}

void moodReplies(Session& session) {
  const DialogueState& state = session.state;
  for (const MoodPhrase& row : kMoodPhrases) {
    const Big5Text& phrase = row.phrase;
    if (sameText(pieceOf(state.inputLine, toInteger(state.scanPos), lengthOf(phrase)), phrase))
      session.console.printLine(row.reply);
  }
  // Printed after the table whether or not a row matched.
  session.console.printLine({});
}

void guessUserAge(Session& session) {
  session.console.printLine(kDontKnow);
  session.console.printLine(kSixteenPerhaps);
}

void guessingGame(Session& session) {
  Console& console = session.console;
  console.printLine(kGuessPrompt);
  // A refused line is no guess.
  session.state.guessAnswer = console.inputFields("YOU>"_ascii).value_or(Big5Text{});
  // The guess is compared as text, not as a number, and the program's age is told after a wrong
  // guess too.
  if (sameText(session.state.guessAnswer, "17"_ascii)) console.printLine(kGuessedRight);
  console.printLine(kOwnAgeLine);
}

// A text whose value cannot be read (a point followed by "%") names no age.
bool statesAgeAt(const DialogueState& state, int position) {
  // Each Chinese character takes two bytes: in "我17歲" the digits stand at offset 2 and "歲" at
  // offset 4.
  if (!isAt(state.inputLine, position, kAgeWord.text()) ||
      !isAt(state.inputLine, position + 4, kYearsWord.text()))
    return false;
  NumericReading age = readNumericValue(pieceOf(state.inputLine, position + 2, 2));
  return !age.error && age.value > kBelowAges && age.value < kAboveAges;
}

// Relies on statesAgeAt having held at `scanPos`, as the two bytes are not checked again here.
void ageConversation(Session& session) {
  DialogueState& state = session.state;
  Console& console = session.console;
  state.ageText = pieceOf(state.inputLine, toInteger(state.scanPos + 2), 2);
  double age = numericValue(state.ageText);
  // Ages this small are exact in a Single, so comparing for inequality is sound. From a count of
  // 0, a differing age is accepted and makes it 1; further ones are questioned, disbelieved and
  // finally rebuffed.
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
      // This is the remembered age, not the new one. The doubting branches return before the age
      // is stored, so after 20 and then 25, saying 20 again still matches and gets the ordinary
      // comparison.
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
