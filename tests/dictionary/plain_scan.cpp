/*
 * Finds dictionary matches by brute force, deciding afresh at each position whether a character
 * begins there, so the scan carries nothing but the position itself.
 */
#include "dictionary/plain_scan.h"

namespace vx::testing {

namespace {

// Whether a character begins at 1-based `position`, the line read character by character from
// its first byte.
bool beginsACharacter(const Big5Text& line, int position) {
  // For the bytes A4 40 61, `at` steps 1, 3, so position 2 is refused. A lead byte that ends the
  // line counts as one.
  int at = 1;
  while (at < position)
    at += isLeadByte(static_cast<unsigned char>(line[static_cast<std::size_t>(at) - 1])) &&
                  at < lengthOf(line)
              ? 2
              : 1;
  return at == position;
}

}  // namespace

LineMatches matchByPlainScan(const Big5Text& line, int length, const std::vector<Big5Text>& keys) {
  LineMatches found;
  int position = 1;
  while (position <= length) {
    // Entry 0 stands for no match, so the search starts at 1.
    std::size_t best = 0;
    const std::size_t entries = beginsACharacter(line, position) ? keys.size() : 0;
    for (std::size_t entry = 1; entry < entries; ++entry) {
      const Big5Text& key = keys[entry];
      if (!key.empty() && key.size() >= keys[best].size() && isAt(line, position, key))
        best = entry;
    }
    if (best != 0) {
      found.entries.push_back(static_cast<std::uint32_t>(best));
      position += lengthOf(keys[best]);
    }
    ++position;
  }
  found.endPosition = position;
  return found;
}

}  // namespace vx::testing
