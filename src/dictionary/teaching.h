#pragma once

#include "state/session.h"

namespace vx {

enum class TeachingResult {
  Taught,   // the pair is in the table and usable at once
  NoPair,   // the line holds no closed bracket pair to cut
  Refused,  // the pair would not read back as taught, or not in a later run; the reason is shown
};

// A line beginning with two backslashes: its bracketed word pair is added to the word table.
TeachingResult teachWordPair(Session& session);

}  // namespace vx
