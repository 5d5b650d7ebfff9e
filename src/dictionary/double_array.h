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
// on below a node, its child is a leaf: it names the key's entry, whose record in the table holds
// the rest of the key, so the trie keeps only the bytes that tell keys apart.
struct TrieUnit {
  std::uint32_t base;
  std::uint32_t check;  // the parent's slot; kNoParent for the root and free slots
};

inline constexpr std::uint32_t kNoParent = 0xFFFFFFFFu;
inline constexpr std::uint32_t kLeaf = 0x80000000u;     // the rest of the base is an entry
inline constexpr std::uint32_t kKeyEnds = 0x40000000u;  // a key ends at this inner node
inline constexpr std::uint32_t kBaseBits = 0x3FFFFFFFu;
// The leaf of a key that ends at an inner node is its child for this byte, which no key holds:
// it ends the readable data of a table file.
inline constexpr unsigned char kEndLabel = kEndOfFileMark;

// Where a leaf finds the whole of its key.
class LeafKeys {
 public:
  virtual ~LeafKeys() = default;
  // The length of the key of `entry` (1 onwards) where `text` holds it from `at` on, its first
  // `walked` bytes being those the trie's walk matched; 0 where it does not.
  virtual std::size_t lengthAt(std::uint32_t entry, std::string_view text, std::size_t at,
                               std::size_t walked) const = 0;
};

// The length of `key` where `text` holds it from `at` on, past its first `walked` bytes; else 0.
inline std::size_t lengthOfKeyAt(std::string_view key, std::string_view text, std::size_t at,
                                 std::size_t walked) {
  if (key.size() < walked || text.size() - at < key.size()) return 0;
  for (std::size_t i = walked; i < key.size(); ++i)
    if (text[at + i] != key[i]) return 0;
  return key.size();
}

// A double-array trie over byte strings, read where it is kept (in memory or in a mapped file).
class DoubleArray {
 public:
  DoubleArray() = default;
  DoubleArray(std::span<const TrieUnit> units, std::size_t entryCount)
      : units_(units), entryCount_(entryCount) {}

  // The longest key that stands at byte `at` of `text`, each leaf's key read from `keys`. Every
  // slot and entry is checked against the arrays before it is read, so that whatever they hold,
  // the walk stays inside them and a match is of a key the table holds.
  KeyMatch longestAt(std::string_view text, std::size_t at, const LeafKeys& keys) const {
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
        KeyMatch leaf = leafMatch(child, text, at, next + 1, keys);
        if (leaf.entry != 0) return leaf;
        break;
      }
      node = child;
    }
    if (ending == kNoParent) return {};
    std::uint32_t end = (units_[ending].base & kBaseBits) ^ kEndLabel;
    if (end >= units_.size() || units_[end].check != ending) return {};
    return leafMatch(end, text, at, endingAt, keys);
  }

 private:
  // The key whose leaf is at `slot`, reached after the bytes of `text` from `at` to `from`, when
  // the text holds the whole key there.
  KeyMatch leafMatch(std::uint32_t slot, std::string_view text, std::size_t at, std::size_t from,
                     const LeafKeys& keys) const {
    std::uint32_t base = units_[slot].base;
    std::uint32_t entry = base & ~kLeaf;
    if (!(base & kLeaf) || entry == 0 || entry > entryCount_) return {};
    std::size_t length = keys.lengthAt(entry, text, at, from - at);
    if (length == 0) return {};
    return {static_cast<std::uint32_t>(length), entry};
  }

  std::span<const TrieUnit> units_;
  std::size_t entryCount_ = 0;
};

// The keys of a table's records: record k's from ends[k] to ends[k + 1], for entry k + 1.
struct RecordKeys : LeafKeys {
  std::string bytes;
  std::vector<std::uint64_t> ends{0};

  std::size_t count() const { return ends.size() - 1; }
  std::string_view key(std::size_t k) const {
    return std::string_view(bytes).substr(ends[k], ends[k + 1] - ends[k]);
  }
  std::size_t lengthAt(std::uint32_t entry, std::string_view text, std::size_t at,
                       std::size_t walked) const override {
    return entry == 0 || entry > count() ? 0 : lengthOfKeyAt(key(entry - 1), text, at, walked);
  }
  void truncate(std::size_t count);
};

struct BuiltTrie {
  std::vector<TrieUnit> units;
};

// The trie of `keys`, each key leading to its latest entry. Empty keys are left out: they never
// match. More keys than the slots can number is the out-of-memory error.
BuiltTrie buildDoubleArray(const RecordKeys& keys);

}  // namespace vx
