#pragma once

#include "state/session.h"

namespace vx {

// The routes answered with fixed lines and the age conversation.

// A remark about how the user is at `position`, each with its fixed reply; "我很好" counts only
// once the program has been greeted.
bool moodPhraseAt(const DialogueState& state, int position);
// The reply of every mood phrase at scanPos, the one after the greeting included.
void moodReplies(Session& session);

// The user asks how old he is.
void guessUserAge(Session& session);

// The user asks how old the program is; a guess at "YOU>", then the answer.
void guessingGame(Session& session);

// The user states his age: "我", two bytes whose value is above 10 and below 60 (a whole number
// from 11 to 59, as two bytes can write no other), "歲", from `position` on.
bool statesAgeAt(const DialogueState& state, int position);
// The stated age, compared with the program's, remembered, and doubted when it changes.
void ageConversation(Session& session);

}  // namespace vx
