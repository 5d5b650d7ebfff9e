#pragma once

#include <span>

#include "runtime/screen/console.h"
#include "state/big5_literal.h"
#include "state/session.h"

namespace vx {

// A topic the listener can talk about: its phrases raise its flag as the line is scanned, and a
// question about the program's abilities that names it gets its reply, the song for singing.
// English has no reply of its own: it serves the offer to teach.
struct Topic {
  Single KeywordFlags::*flag;
  Big5Literal phrases[2];  // the second may be empty: the topic has one phrase
  Big5Literal reply;       // empty: no reply
  bool sings = false;      // the song follows the reply line
};
extern const std::span<const Topic> kTopics;

// The reply step after the scans: topic replies to a question about the program's abilities,
// then the teaching instructions when the user offers to teach English. A block that answers
// lowers the keyword flags and sets chatHandled.
void answerTopics(Session& session);

// How to teach the program a word pair, with an example line.
void showTeachingInstructions(Console& console);

}  // namespace vx
