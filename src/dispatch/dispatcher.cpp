#include "dispatch/dispatcher.h"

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

// Whether a route's phrase stands at `position` of the line.
using RouteTest = bool (*)(const DialogueState& state, int position);
// What the line gets when its route's test holds; the dispatch then ends.
using RouteHandler = void (*)(Session& session);

struct Route {
  RouteTest holdsAt;
  RouteHandler answer;
};

// Any of the phrases at `position`.
template <Utf8Source... Phrases>
bool phraseAt(const DialogueState& state, int position) {
  return (isAt(state.inputLine, position, operator""_big5<Phrases>().text()) || ...);
}

// The teaching command stands at the start of the line, wherever the scan has reached.
bool teachingLine(const DialogueState& state, int) {
  return isAt(state.inputLine, 1, "\\\\"_ascii);
}

void teachOrShowHow(Session& session) {
  if (teachWordPair(session) == TeachingResult::NoPair) showTeachingInstructions(session.console);
}

// Said, and let pass without a word.
void letPass(Session&) {}

// The phrase scan's tests at each position, in this order; the first that holds routes the line.
constexpr Route kRoutes[] = {
    {phraseAt<"qvx-dos">, quitCommand},
    {phraseAt<"ver">, versionCommand},
    {moodPhraseAt, moodReplies},
    {phraseAt<"fuck", "幹你", "捨小", "雞巴", "去死">, replyFromPool<kInsultReplies>},
    {phraseAt<"靠腰", "操你">, letPass},
    {phraseAt<"你好呀", "你好嗎">, greetingPool},
    {statesAgeAt, ageConversation},
    {phraseAt<"我幾歲">, guessUserAge},
    {phraseAt<"幾歲">, guessingGame},
    {teachingLine, teachOrShowHow},
};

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

// Runs the first route whose test holds at scanPos; false when none holds.
bool routePhraseAt(Session& session) {
  int position = toInteger(session.state.scanPos);
  for (const Route& route : kRoutes) {
    if (!route.holdsAt(session.state, position)) continue;
    route.answer(session);
    return true;
  }
  return false;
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
