#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dictionary/double_array.h"

namespace vx {

// A trie that grows one key at a time, for the entries added since the table's index was built.
// Each key keeps the last entry it was added with.
class TailTrie {
 public:
  TailTrie() : entries_(1, 0) {}
  void add(std::string_view key, std::uint32_t entry);
  KeyMatch longestAt(std::string_view text, std::size_t at) const;

 private:
  static std::uint64_t edge(std::uint32_t node, unsigned char byte) {
    return (static_cast<std::uint64_t>(node) << 8) | byte;
  }

  std::unordered_map<std::uint64_t, std::uint32_t> children_;
  std::vector<std::uint32_t> entries_;  // per node; 0 where no key ends
  std::array<bool, 256> firstBytes_{};  // most positions of a line start no key here
};

}  // namespace vx
