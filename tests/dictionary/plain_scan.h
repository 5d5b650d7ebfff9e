#pragma once

#include <vector>

#include "dictionary/translator.h"
#include "state/big5_text.h"

namespace vx::testing {

// Scans the first `length` positions of `line` through the entries 1 onwards of `keys`: at each
// position every entry is tested, in index order, and the longest key that stands there wins (the
// latest among equal keys), where a character begins; the byte after each match is skipped. The
// reference the translator's index is checked against.
LineMatches matchByPlainScan(const Big5Text& line, int length, const std::vector<Big5Text>& keys);

}  // namespace vx::testing
