#pragma once

#include <cstdint>
#include <vector>

#include "state/session.h"

namespace vx {

class WordStore;

// What the longest-match scan of a line found.
struct LineMatches {
  std::vector<std::uint32_t> entries;  // the entries that matched, in line order
  int endPosition = 1;                 // the first position past the scan
};

// Scans the first `length` positions of `line`: at each the longest key that stands there (the
// latest entry among equal keys), the byte after each match skipped; a key matches only where a
// character begins. No table matches nothing.
LineMatches matchLine(const WordStore* table, const Big5Text& line, int length);

// When a translation was asked for: the line translated by longest match through the word table.
void translateLine(Session& session);

}  // namespace vx
