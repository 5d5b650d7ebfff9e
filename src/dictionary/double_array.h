#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dictionary/entry_texts.h"

namespace vx {

// The key found at a position of a line: its length in bytes and its table entry (0: none).
struct KeyMatch {
  std::uint32_t length = 0;
  std::uint32_t entry = 0;
};

// One slot of a double-array trie. The children of a node lie in the 256-slot block of its base,
// the child for byte c at base ^ c, and each names its parent in `check`.
struct TrieNode {
  std::uint32_t base;   // the top bit is set where a key ends
  std::uint32_t check;  // the parent's slot; kNoParent for the root and empty slots
};

inline constexpr std::uint32_t kNoParent = 0xFFFFFFFFu;
inline constexpr std::uint32_t kKeyEnds = 0x80000000u;

// A double-array trie over byte strings, read where it is kept (in memory or in a mapped file).
// `entries` gives, for each slot where a key ends, the latest table entry with that key.
class DoubleArray {
 public:
  DoubleArray() = default;
  DoubleArray(std::span<const TrieNode> nodes, std::span<const std::uint32_t> entries)
      : nodes_(nodes), entries_(entries) {}

  // The longest key that stands at byte `at` of `text`. A slot outside the array ends the walk,
  // so even a damaged array is never read past its end.
  KeyMatch longestAt(std::string_view text, std::size_t at) const {
    if (nodes_.empty()) return {};
    std::uint32_t node = 0;
    std::uint32_t found = 0;
    std::uint32_t length = 0;
    for (std::size_t next = at; next < text.size(); ++next) {
      std::uint32_t child =
          (nodes_[node].base & ~kKeyEnds) ^ static_cast<unsigned char>(text[next]);
      if (child >= nodes_.size() || nodes_[child].check != node) break;
      node = child;
      if (nodes_[node].base & kKeyEnds) {
        found = node;
        length = static_cast<std::uint32_t>(next - at + 1);
      }
    }
    if (length == 0 || found >= entries_.size()) return {};
    return {length, entries_[found]};
  }

 private:
  std::span<const TrieNode> nodes_;
  std::span<const std::uint32_t> entries_;
};

struct BuiltTrie {
  std::vector<TrieNode> nodes;
  std::vector<std::uint32_t> entries;
};

// The trie of the keys of `texts`, entry k + 1 for texts.key(k). Empty keys are left out: they
// never match.
BuiltTrie buildDoubleArray(const TextsView& texts);

}  // namespace vx
