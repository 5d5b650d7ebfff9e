#include "dispatch/dispatcher.h"

#include <cstddef>

#include "dictionary/teaching.h"
#include "dictionary/translator.h"
#include "dispatch/keyword_flags.h"
#include "dispatch/own_commands.h"
#include "dispatch/pass_through.h"
#include "replies/age_replies.h"
#include "replies/phrase_replies.h"
#include "replies/reply_pools.h"
#include "replies/teaching_instructions.h"
#include "replies/topic_replies.h"
#include "runtime/numbers.h"
#include "state/big5_literal.h"

namespace vx {

namespace {

template <std::size_t N>
bool anyAt(const DialogueState& state, int position, const Big5Literal (&phrases)[N]) {
  for (const Big5Literal& phrase : phrases)
    if (isAt(state.inputLine, position, phrase.text())) return true;
  return false;
}

bool moodPhraseAt(const DialogueState& state, int position) {
  for (const MoodPhrase& row : kMoodPhrases)
    if (isAt(state.inputLine, position, row.phrase.text()) &&
        (!row.afterGreeting || isRaised(state.greetedFlag)))
      return true;
  return false;
}

const Big5Literal kInsults[] = {"fuck"_big5, "幹你"_big5, "捨小"_big5, "雞巴"_big5, "去死"_big5};
const Big5Literal kSilentPhrases[] = {"靠腰"_big5, "操你"_big5};
const Big5Literal kGreetings[] = {"你好呀"_big5, "你好嗎"_big5};
const Big5Literal kAgeWord = "我"_big5;
const Big5Literal kYearsWord = "歲"_big5;
const Big5Literal kHowOldAmI = "我幾歲"_big5;
const Big5Literal kHowOld = "幾歲"_big5;

// The first marker found decides; at one position the three bars win.
bool findTranslationMarker(DialogueState& state) {
  int length = toInteger(state.inputLength);
  for (state.scanPos = 1; state.scanPos <= length; state.scanPos = state.scanPos + 1) {
    int position = toInteger(state.scanPos);
    if (isAt(state.inputLine, position, "|||"_ascii)) {
      state.translateVerbose = 1;
      return true;
    }
    if (isAt(state.inputLine, position, "||"_ascii)) {
      state.translateRequest = 1;
      return true;
    }
  }
  return false;
}

// The two bytes between "我" and "歲" name an age from 11 to 59. A text whose value cannot be
// read (a point followed by "%") names none.
bool statesAge(const DialogueState& state, int position) {
  if (!isAt(state.inputLine, position, kAgeWord.text()) ||
      !isAt(state.inputLine, position + 4, kYearsWord.text()))
    return false;
  NumericReading age = readNumericValue(pieceOf(state.inputLine, position + 2, 2));
  return !age.error && age.value > 10.0 && age.value < 60.0;
}

// Runs the first test of the route table that holds at scanPos; false when none holds.
bool routePhraseAt(Session& session) {
  const DialogueState& state = session.state;
  int position = toInteger(state.scanPos);
  if (isAt(state.inputLine, position, "qvx-dos"_ascii)) quitCommand(session);
  if (isAt(state.inputLine, position, "ver"_ascii)) {
    versionCommand(session);
  } else if (moodPhraseAt(state, position)) {
    moodReplies(session);
  } else if (anyAt(state, position, kInsults)) {
    insultPool(session);
  } else if (anyAt(state, position, kSilentPhrases)) {
    // Said, and let pass without a word.
  } else if (anyAt(state, position, kGreetings)) {
    greetingPool(session);
  } else if (statesAge(state, position)) {
    ageConversation(session);
  } else if (isAt(state.inputLine, position, kHowOldAmI.text())) {
    guessUserAge(session);
  } else if (isAt(state.inputLine, position, kHowOld.text())) {
    guessingGame(session);
  } else if (isAt(state.inputLine, 1, "\\\\"_ascii)) {
    if (teachWordPair(session) == TeachingResult::NoPair) showTeachingInstructions(session.console);
  } else {
    return false;
  }
  return true;
}

bool phraseScan(Session& session) {
  DialogueState& state = session.state;
  int length = toInteger(state.inputLength);
  for (state.scanPos = 1; state.scanPos <= length; state.scanPos = state.scanPos + 1) {
    if (routePhraseAt(session)) return true;
    scanPersonKeywords(session);
    scanTopicKeywords(session);
  }
  return false;
}

}  // namespace

void dispatchLine(Session& session) {
  DialogueState& state = session.state;
  state.inputLength = static_cast<Single>(lengthOf(state.inputLine));
  if (findTranslationMarker(state) || !phraseScan(session)) {
    answerTopics(session);
    translateLine(session);
    if (!isRaised(state.chatHandled)) passToDos(session);
  }
  clearChatHandled(session);
}

void clearChatHandled(Session& session) { session.state.chatHandled = 0; }

}  // namespace vx
