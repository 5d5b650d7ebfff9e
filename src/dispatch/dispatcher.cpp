/*
 * Routes one input line by trying its readings in a fixed order. A translation marker anywhere in
 * the line comes first; without one, each position is tested against the routes, and the keyword
 * scans raise flags where no route holds. A line that no route took goes on to the topic answers,
 * then the translation, and last the system shell. The position under test is shared through
 * state.scanPos, counted from 1.
 */
#include "dispatch/dispatcher.h"

#include <span>

#include "dictionary/teaching.h"
#include "dictionary/translator.h"
#include "dispatch/keyword_flags.h"
#include "dispatch/own_commands.h"
#include "dispatch/pass_through.h"
#include "replies/phrase_replies.h"
#include "replies/reply_pools.h"
#include "replies/topic_replies.h"
#include "runtime/numbers.h"
#include "state/big5_literal.h"

namespace vx {

namespace {

bool anyAt(const DialogueState& state, int position, std::span<const Big5Literal> phrases) {
  for (const Big5Literal& phrase : phrases)
    if (isAt(state.inputLine, position, phrase.text())) return true;
  return false;
}

bool moodPhraseAt(const DialogueState& state, int position) {
  // Rows marked afterGreeting count only once greetedFlag is raised; otherwise the search goes on
  // to the rows after them.
  for (const MoodPhrase& row : kMoodPhrases)
    if (isAt(state.inputLine, position, row.phrase.text()) &&
        (!row.afterGreeting || isRaised(state.greetedFlag)))
      return true;
  return false;
}

const Big5Literal kSilentPhrases[] = {"靠腰"_big5, "操你"_big5};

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

// Runs the first test of the route table that holds at scanPos; false when none holds.
// Each chat route's phrases stand beside its replies in replies/.
bool routePhraseAt(Session& session) {
  const DialogueState& state = session.state;
  int position = toInteger(state.scanPos);
  // quitCommand does not return, so the tests below need no else.
  if (isAt(state.inputLine, position, "qvx-dos"_ascii)) quitCommand(session);
  if (isAt(state.inputLine, position, "ver"_ascii)) {
    versionCommand(session);
  } else if (moodPhraseAt(state, position)) {
    moodReplies(session);
  } else if (anyAt(state, position, kInsultPhrases)) {
    // The empty branch still ends in return true, which keeps the line from reaching the shell.
    insultPool(session);
  } else if (anyAt(state, position, kSilentPhrases)) {
    // Said, and let pass without a word.
  } else if (anyAt(state, position, kGreetingPhrases)) {
    greetingPool(session);
  } else if (statesAgeAt(state, position)) {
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
  // An earlier position beats an earlier route. When a route holds at position 5, the keywords at
  // positions 1 to 4 have already raised their flags.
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
  // A marker skips the phrase scan altogether: "ver||" shows no version.
  if (findTranslationMarker(state) || !phraseScan(session)) {
    // Topics come before the translation because translateLine calls resetKeywordFlags. The shell
    // gets the line only if chatHandled is still down after both.
    answerTopics(session);
    translateLine(session);
    if (!isRaised(state.chatHandled)) passToDos(session);
  }
  clearChatHandled(session);
}

void clearChatHandled(Session& session) { session.state.chatHandled = 0; }

}  // namespace vx
