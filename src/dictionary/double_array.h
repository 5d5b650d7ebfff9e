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
  // The key of `entry` (1 onwards), read into `scratch` where it is not kept whole in place.
  virtual std::string_view keyOf(std::uint32_t entry, std::string& scratch) const = 0;
};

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
    std::string scratch;
    std::string_view key = keys.keyOf(entry, scratch);
    // The walk matched the bytes up to `from`: the rest of the key must follow them.
    std::size_t walked = from - at;
    if (key.size() < walked || text.size() - at < key.size()) return {};
    for (std::size_t i = walked; i < key.size(); ++i)
      if (text[at + i] != key[i]) return {};
    return {static_cast<std::uint32_t>(key.size()), entry};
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
  std::string_view keyOf(std::uint32_t entry, std::string&) const override {
    return entry == 0 || entry > count() ? std::string_view() : key(entry - 1);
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
