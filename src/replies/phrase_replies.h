#pragma once

#include <span>

#include "state/big5_literal.h"
#include "state/session.h"

namespace vx {

// A remark about how the user is, with its fixed reply. The dispatcher routes a line to the mood
// replies where one of these phrases stands, those marked `afterGreeting` only once the program
// has been greeted; the replies then answer every phrase found there, marked or not.
struct MoodPhrase {
  Big5Literal phrase;
  Big5Literal reply;
  bool afterGreeting;
};
extern const std::span<const MoodPhrase> kMoodPhrases;

// What the user says about how he is, and a few short remarks: one fixed line each.
void moodReplies(Session& session);
// The user asks how old he is.
void guessUserAge(Session& session);

}  // namespace vx
