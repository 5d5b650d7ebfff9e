#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dictionary/double_array.h"

namespace vx::bench {

// The index's earlier layout, measured against the one the program keeps: a double-array trie
// with one slot for every byte of every key that no other key shares, and an entry beside every
// slot. The children of a node lie in the 256-slot block of its base, the child for byte c at
// base ^ c, and each names its parent in `check`.
struct FullTrieNode {
  std::uint32_t base;   // the top bit is set where a key ends
  std::uint32_t check;  // the parent's slot; kNoParent for the root and empty slots
};

class FullDoubleArray {
 public:
  FullDoubleArray(std::span<const FullTrieNode> nodes, std::span<const std::uint32_t> entries)
      : nodes_(nodes), entries_(entries) {}

  // The longest key that stands at byte `at` of `text`.
  KeyMatch longestAt(std::string_view text, std::size_t at) const {
    if (nodes_.empty()) return {};
    std::uint32_t node = 0;
    std::uint32_t found = 0;
    std::uint32_t length = 0;
    for (std::size_t next = at; next < text.size(); ++next) {
      std::uint32_t child =
          (nodes_[node].base & ~kKeyEndsHere) ^ static_cast<unsigned char>(text[next]);
      if (child >= nodes_.size() || nodes_[child].check != node) break;
      node = child;
      if (nodes_[node].base & kKeyEndsHere) {
        found = node;
        length = static_cast<std::uint32_t>(next - at + 1);
      }
    }
    if (length == 0 || found >= entries_.size()) return {};
    return {length, entries_[found]};
  }

  static constexpr std::uint32_t kKeyEndsHere = 0x80000000u;

 private:
  std::span<const FullTrieNode> nodes_;
  std::span<const std::uint32_t> entries_;
};

struct BuiltFullTrie {
  std::vector<FullTrieNode> nodes;
  std::vector<std::uint32_t> entries;
};

// The trie of `keys`, each key leading to its latest entry; empty keys are left out.
BuiltFullTrie buildFullDoubleArray(const RecordKeys& keys);

}  // namespace vx::bench
