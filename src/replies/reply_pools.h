#pragma once

#include <span>

#include "state/big5_literal.h"
#include "state/session.h"

namespace vx {

// The routes whose reply is drawn at random. A pool draws from as many rows as its table holds,
// so a row added to a table can be drawn.

// A how-are-you greeting: any of the phrases at scanPos routes the line here. One reply is drawn
// from kGreetingReplies; the sixth greeting of a run ends it.
extern const std::span<const Big5Literal> kGreetingPhrases;
extern const std::span<const Big5Literal> kGreetingReplies;
void greetingPool(Session& session);

// An insult or swear word: any of the phrases at scanPos routes the line here. One reply of one
// or two lines is drawn.
extern const std::span<const Big5Literal> kInsultPhrases;
void insultPool(Session& session);

}  // namespace vx
