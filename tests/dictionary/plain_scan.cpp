/*
 * Brute-force matching that reads nothing but the key list, so it can serve as an independent
 * answer.
 */
#include "dictionary/plain_scan.h"

namespace vx::testing {

LineMatches matchByPlainScan(const Big5Text& line, int length, const std::vector<Big5Text>& keys) {
  LineMatches found;
  int position = 1;
  while (position <= length) {
    // Entry 0 means no match; when its key is empty, the first nonempty key that fits replaces it.
    std::size_t best = 0;
    for (std::size_t entry = 1; entry < keys.size(); ++entry) {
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
