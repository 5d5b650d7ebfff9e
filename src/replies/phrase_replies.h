#pragma once

#include <span>

#include "state/big5_literal.h"
#include "state/session.h"

namespace vx {

// The routes answered with fixed lines and the age conversation, each with the phrase that
// routes a line to it.

// A remark about how the user is, with its fixed reply. The dispatcher routes a line to the mood
// replies where one of these phrases stands, those marked `afterGreeting` only once the program
// has been greeted; the replies then answer every phrase found there, marked or not.
struct MoodPhrase {
  Big5Literal phrase;
  Big5Literal reply;
  bool afterGreeting;
};
extern const std::span<const MoodPhrase> kMoodPhrases;
void moodReplies(Session& session);

// "我幾歲" at scanPos: the user asks how old he is.
extern const Big5Literal kHowOldAmI;
void guessUserAge(Session& session);

// "幾歲" at scanPos: the user asks how old the program is; a guess at "YOU>", then the answer.
extern const Big5Literal kHowOld;
void guessingGame(Session& session);

// The user states his age: "我", an age from 11 to 59 in two bytes, "歲", from `position` on.
bool statesAgeAt(const DialogueState& state, int position);
// The stated age, compared with the program's, remembered, and doubted when it changes.
void ageConversation(Session& session);

}  // namespace vx
