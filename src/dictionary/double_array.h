#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/file_format.h"

namespace vx {

// The key found at a position of a line: its length in bytes and its table entry (0: none).
struct KeyMatch {
  std::uint32_t length = 0;
  std::uint32_t entry = 0;
};

// One slot of a double-array trie. The children of a node lie in the 256-slot block of its base,
// the child for byte c at base ^ c, and each names its parent in `check`. Where only one key goes
// on below a node, its child is a leaf: it names a tail, which holds the rest of the key and its
// entry.
struct TrieUnit {
  std::uint32_t base;
  std::uint32_t check;  // the parent's slot; kNoParent for the root and free slots
};

inline constexpr std::uint32_t kNoParent = 0xFFFFFFFFu;
inline constexpr std::uint32_t kLeaf = 0x80000000u;     // the rest of the base is a tail
inline constexpr std::uint32_t kKeyEnds = 0x40000000u;  // a key ends at this inner node
inline constexpr std::uint32_t kBaseBits = 0x3FFFFFFFu;
// The leaf of a key that ends at an inner node is its child for this byte, which no key holds:
// it ends the readable data of a table file.
inline constexpr unsigned char kEndLabel = kEndOfFileMark;

// Tail t holds the bytes from tails[t - 1].end to tails[t].end, in the order the leaves were
// placed, and the entry of the key; tails[0] is empty.
struct TailRecord {
  std::uint32_t end;
  std::uint32_t entry;
};

// A double-array trie over byte strings, read where it is kept (in memory or in a mapped file).
class DoubleArray {
 public:
  DoubleArray() = default;
  DoubleArray(std::span<const TrieUnit> units, std::span<const TailRecord> tails,
              std::string_view tailBytes, std::size_t entryCount)
      : units_(units), tails_(tails), tailBytes_(tailBytes), entryCount_(entryCount) {}

  // The longest key that stands at byte `at` of `text`. Every slot, tail and entry is checked
  // against the arrays before it is read, so that whatever they hold, the walk stays inside them.
  KeyMatch longestAt(std::string_view text, std::size_t at) const {
    if (units_.empty()) return {};
    // The deepest inner node where a key ends: its leaf is read only if no longer key matches.
    std::uint32_t ending = kNoParent;
    std::size_t endingAt = 0;
    std::uint32_t node = 0;
    for (std::size_t next = at;; ++next) {
      std::uint32_t base = units_[node].base;
      if (base & kLeaf) break;
      if (base & kKeyEnds) {
        ending = node;
        endingAt = next;
      }
      if (next == text.size()) break;
      std::uint32_t child = (base & kBaseBits) ^ static_cast<unsigned char>(text[next]);
      if (child >= units_.size() || units_[child].check != node) break;
      if (units_[child].base & kLeaf) {
        KeyMatch leaf = leafMatch(child, text, at, next + 1);
        if (leaf.entry != 0) return leaf;
        break;
      }
      node = child;
    }
    if (ending == kNoParent) return {};
    std::uint32_t end = (units_[ending].base & kBaseBits) ^ kEndLabel;
    if (end >= units_.size() || units_[end].check != ending) return {};
    return leafMatch(end, text, at, endingAt);
  }

 private:
  // The key whose leaf is at `slot`, when `text` holds the leaf's tail from byte `from` on.
  KeyMatch leafMatch(std::uint32_t slot, std::string_view text, std::size_t at,
                     std::size_t from) const {
    std::uint32_t base = units_[slot].base;
    std::uint32_t t = base & ~kLeaf;
    if (!(base & kLeaf) || t == 0 || t >= tails_.size()) return {};
    std::uint32_t start = tails_[t - 1].end;
    std::uint32_t end = tails_[t].end;
    std::uint32_t entry = tails_[t].entry;
    if (start > end || end > tailBytes_.size() || entry == 0 || entry > entryCount_ ||
        text.size() - from < end - start)
      return {};
    for (std::uint32_t i = start; i < end; ++i)
      if (text[from + i - start] != tailBytes_[i]) return {};
    return {static_cast<std::uint32_t>(from + end - start - at), entry};
  }

  std::span<const TrieUnit> units_;
  std::span<const TailRecord> tails_;
  std::string_view tailBytes_;
  std::size_t entryCount_ = 0;
};

// The keys of a table's records: record k's from ends[k] to ends[k + 1], for entry k + 1.
struct RecordKeys {
  std::string bytes;
  std::vector<std::uint64_t> ends{0};

  std::size_t count() const { return ends.size() - 1; }
  std::string_view key(std::size_t k) const {
    return std::string_view(bytes).substr(ends[k], ends[k + 1] - ends[k]);
  }
  void truncate(std::size_t count);
};

struct BuiltTrie {
  std::vector<TrieUnit> units;
  std::vector<TailRecord> tails;
  std::string tailBytes;
};

// The trie of `keys`, each key leading to its latest entry. Empty keys are left out: they never
// match. More keys than the slots can number is the out-of-memory error.
BuiltTrie buildDoubleArray(const RecordKeys& keys);

}  // namespace vx
