#include "dictionary/plain_scan.h"

namespace vx {

LineTranslation translateByPlainScan(const Big5Text& line, int length,
                                     const std::vector<Big5Text>& keys,
                                     const std::vector<Big5Text>& values) {
  LineTranslation result;
  int position = 1;
  while (position <= length) {
    std::size_t best = 0;
    for (std::size_t entry = 1; entry < keys.size(); ++entry) {
      const Big5Text& key = keys[entry];
      if (key.size() > keys[best].size() && isAt(line, position, key)) best = entry;
    }
    if (best != 0) {
      result.matches.push_back(best);
      result.text += values[best];
      position += lengthOf(keys[best]);
    }
    ++position;
  }
  result.endPosition = position;
  return result;
}

}  // namespace vx
