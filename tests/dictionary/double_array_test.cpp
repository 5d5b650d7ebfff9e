#include "dictionary/double_array.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace vx {
namespace {

// Enough keys for the build to sort them in parts on a machine of several cores: keys that
// share their first eight or twelve bytes, keys that are the start of others, the same key at
// several entries, empty keys. Each key is found whole, at its latest entry.
TEST(DoubleArrayTest, EveryKeyOfALargeTableIsFoundAtItsLatestEntry) {
  std::mt19937 random(11);
  const std::string heads[] = {"", "a", "ab", "abcdefgh", "abcdefghijkl", "\xA4\x40\xA4\x41"};
  RecordKeys keys;
  std::map<std::string, std::uint32_t> latest;
  for (std::uint32_t k = 0; k < 200000; ++k) {
    std::string key = heads[random() % std::size(heads)];
    int extra = static_cast<int>(random() % 5);
    for (int i = 0; i < extra; ++i) key += static_cast<char>('a' + random() % 4);
    if (random() % 7 == 0) key = "dup" + std::to_string(random() % 50);
    keys.bytes += key;
    keys.ends.push_back(keys.bytes.size());
    if (!key.empty()) latest[key] = k + 1;
  }
  BuiltTrie trie = buildDoubleArray(keys);
  DoubleArray array(trie.units, keys.count());
  for (const auto& [key, entry] : latest) {
    KeyMatch match = array.longestAt(key, 0, keys);
    ASSERT_EQ(match.length, key.size()) << key;
    ASSERT_EQ(match.entry, entry) << key;
  }
}

}  // namespace
}  // namespace vx
