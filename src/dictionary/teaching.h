#pragma once

#include "prompt/session.h"

namespace vx {

// A line beginning with two backslashes: its bracketed word pair is added to the word table.
void teachWordPair(Session& session);

}  // namespace vx
