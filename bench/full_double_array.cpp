#include "full_double_array.h"

#include <algorithm>
#include <span>
#include <string>

namespace vx::bench {

namespace {

constexpr std::uint32_t kBlock = 256;
// Only the last blocks take new nodes: searching for room in every block would make the build
// quadratic, and the blocks left behind are nearly full anyway.
constexpr std::uint32_t kOpenBlocks = 16;
constexpr std::uint32_t kRingSize = kBlock * kOpenBlocks;
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

class Builder {
 public:
  explicit Builder(const RecordKeys& records) : records_(records) {}

  BuiltFullTrie build() {
    sortKeys();
    // A trie has at most one node for each byte of its keys.
    std::size_t most = keys_.size() + 2 * kBlock;
    trie_.nodes.reserve(most);
    addBlock();
    take(0, kNoParent);
    placeAll();
    trie_.entries.resize(trie_.nodes.size(), 0);
    return std::move(trie_);
  }

 private:
  struct Range {
    std::uint32_t node;
    std::uint32_t from;
    std::uint32_t to;
    std::uint32_t depth;
  };

  // The distinct non-empty keys in byte order, each with its latest entry, copied one after
  // another so that the placement reads them in order.
  void sortKeys() {
    struct Sorted {
      std::uint64_t high;  // the first sixteen bytes, most significant first
      std::uint64_t low;
      std::uint32_t k;
    };
    std::vector<Sorted> order;
    order.reserve(records_.count());
    for (std::uint32_t k = 0; k < records_.count(); ++k) {
      std::string_view key = records_.key(k);
      if (key.empty()) continue;
      auto byte = [&](std::size_t i) -> std::uint64_t {
        return i < key.size() ? static_cast<unsigned char>(key[i]) : 0u;
      };
      std::uint64_t high = 0, low = 0;
      for (std::size_t i = 0; i < 8; ++i) {
        high = (high << 8) | byte(i);
        low = (low << 8) | byte(i + 8);
      }
      order.push_back({high, low, k});
    }
    std::sort(order.begin(), order.end(), [this](const Sorted& a, const Sorted& b) {
      if (a.high != b.high) return a.high < b.high;
      if (a.low != b.low) return a.low < b.low;
      int compared = records_.key(a.k).compare(records_.key(b.k));
      return compared != 0 ? compared < 0 : a.k > b.k;
    });
    ends_.push_back(0);
    for (const Sorted& sorted : order) {
      std::string_view key = records_.key(sorted.k);
      if (!entries_.empty() && this->key(entries_.size() - 1) == key) continue;
      keys_.append(key);
      ends_.push_back(keys_.size());
      entries_.push_back(sorted.k + 1);
    }
  }

  std::string_view key(std::size_t i) const {
    return std::string_view(keys_).substr(ends_[i], ends_[i + 1] - ends_[i]);
  }

  // Places the subtree of each range: the keys from..to share their first `depth` bytes.
  void placeAll() {
    std::vector<Range> ranges{{0, 0, static_cast<std::uint32_t>(entries_.size()), 0}};
    std::vector<unsigned char> labels;
    std::vector<std::uint32_t> starts;
    while (!ranges.empty()) {
      Range range = ranges.back();
      ranges.pop_back();
      std::uint32_t from = range.from;
      // A key that ends here sorts first.
      if (from < range.to && key(from).size() == range.depth)
        setEntry(range.node, entries_[from++]);
      if (from == range.to) continue;
      if (from + 1 == range.to) {
        placeChain(range.node, from, range.depth);
        continue;
      }
      labels.clear();
      starts.clear();
      for (std::uint32_t at = from; at < range.to; ++at) {
        auto label = static_cast<unsigned char>(keys_[ends_[at] + range.depth]);
        if (labels.empty() || labels.back() != label) {
          labels.push_back(label);
          starts.push_back(at);
        }
      }
      starts.push_back(range.to);
      std::uint32_t base = findBase(labels);
      trie_.nodes[range.node].base =
          (trie_.nodes[range.node].base & FullDoubleArray::kKeyEndsHere) | base;
      for (std::size_t i = 0; i < labels.size(); ++i) {
        std::uint32_t child = base ^ labels[i];
        take(child, range.node);
        ranges.push_back({child, starts[i], starts[i + 1], range.depth + 1});
      }
    }
  }

  // The rest of a key that no other key shares: one node after another, each the only child.
  void placeChain(std::uint32_t node, std::uint32_t k, std::uint32_t depth) {
    for (char byte : key(k).substr(depth)) {
      auto label = static_cast<unsigned char>(byte);
      std::uint32_t base = findBase({&label, 1});
      trie_.nodes[node].base = (trie_.nodes[node].base & FullDoubleArray::kKeyEndsHere) | base;
      std::uint32_t child = base ^ label;
      take(child, node);
      node = child;
    }
    setEntry(node, entries_[k]);
  }

  void setEntry(std::uint32_t node, std::uint32_t entry) {
    if (trie_.entries.size() <= node) trie_.entries.resize(trie_.nodes.size(), 0);
    trie_.entries[node] = entry;
    trie_.nodes[node].base |= FullDoubleArray::kKeyEndsHere;
  }

  // A base whose slots for every label are free, within one open block.
  std::uint32_t findBase(std::span<const unsigned char> labels) {
    std::uint32_t slot = freeHead_;
    if (slot != kNone) {
      do {
        std::uint32_t base = slot ^ labels[0];
        bool fits = std::all_of(labels.begin() + 1, labels.end(),
                                [&](unsigned char label) { return isFree(base ^ label); });
        if (fits) return base;
        slot = next(slot);
      } while (slot != freeHead_);
    }
    std::uint32_t block = addBlock();
    return block ^ labels[0];
  }

  // The free slots of the open blocks are kept in a ring, in arrays that the open blocks share:
  // a slot's place there is its number modulo their size.
  static std::size_t ringPlace(std::uint32_t slot) { return slot % kRingSize; }
  bool isFree(std::uint32_t slot) const { return next_[ringPlace(slot)] != kNone; }

  std::uint32_t addBlock() {
    auto start = static_cast<std::uint32_t>(trie_.nodes.size());
    trie_.nodes.resize(start + kBlock, FullTrieNode{0, kNoParent});
    if (start / kBlock >= firstOpenBlock_ + kOpenBlocks) closeBlock(firstOpenBlock_++);
    for (std::uint32_t slot = start; slot < start + kBlock; ++slot) link(slot);
    return start;
  }

  void closeBlock(std::uint32_t block) {
    for (std::uint32_t slot = block * kBlock; slot < (block + 1) * kBlock; ++slot)
      if (isFree(slot)) unlink(slot);
  }

  void take(std::uint32_t slot, std::uint32_t parent) {
    unlink(slot);
    trie_.nodes[slot].check = parent;
  }

  std::uint32_t& next(std::uint32_t slot) { return next_[ringPlace(slot)]; }
  std::uint32_t& previous(std::uint32_t slot) { return previous_[ringPlace(slot)]; }

  void link(std::uint32_t slot) {
    if (freeHead_ == kNone) {
      next(slot) = previous(slot) = slot;
      freeHead_ = slot;
      return;
    }
    std::uint32_t last = previous(freeHead_);
    next(last) = slot;
    previous(slot) = last;
    next(slot) = freeHead_;
    previous(freeHead_) = slot;
  }

  void unlink(std::uint32_t slot) {
    if (next(slot) == slot) {
      freeHead_ = kNone;
    } else {
      next(previous(slot)) = next(slot);
      previous(next(slot)) = previous(slot);
      if (freeHead_ == slot) freeHead_ = next(slot);
    }
    next(slot) = previous(slot) = kNone;
  }

  const RecordKeys& records_;
  std::string keys_;
  std::vector<std::uint64_t> ends_;
  std::vector<std::uint32_t> entries_;  // the latest entry of each sorted key
  BuiltFullTrie trie_;
  std::vector<std::uint32_t> next_ = std::vector<std::uint32_t>(kRingSize, kNone);
  std::vector<std::uint32_t> previous_ = std::vector<std::uint32_t>(kRingSize, kNone);
  std::uint32_t freeHead_ = kNone;
  std::uint32_t firstOpenBlock_ = 0;
};

}  // namespace

BuiltFullTrie buildFullDoubleArray(const RecordKeys& keys) { return Builder(keys).build(); }

}  // namespace vx::bench
