#include "dictionary/double_array.h"

#include <algorithm>

namespace vx {

namespace {

constexpr std::uint32_t kBlock = 256;
// Only the last blocks take new nodes: searching for room in every block would make the build
// quadratic, and the blocks left behind are nearly full anyway.
constexpr std::uint32_t kOpenBlocks = 16;
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

class Builder {
 public:
  explicit Builder(const TextsView& texts) : texts_(texts) {}

  BuiltTrie build() {
    std::vector<std::uint32_t> order;
    order.reserve(texts_.count);
    for (std::uint32_t k = 0; k < texts_.count; ++k)
      if (!texts_.key(k).empty()) order.push_back(k);
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
      int compared = texts_.key(a).compare(texts_.key(b));
      return compared != 0 ? compared < 0 : a < b;
    });
    addBlock();
    take(0, kNoParent);
    placeAll(order);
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

  // Places the subtree of each range: the keys order[from..to) share their first `depth` bytes.
  void placeAll(const std::vector<std::uint32_t>& order) {
    std::vector<Range> ranges{{0, 0, static_cast<std::uint32_t>(order.size()), 0}};
    std::vector<unsigned char> labels;
    std::vector<std::uint32_t> starts;
    while (!ranges.empty()) {
      Range range = ranges.back();
      ranges.pop_back();
      std::uint32_t from = range.from;
      // Keys that end here come first, the lowest entry of them first.
      if (from < range.to && texts_.key(order[from]).size() == range.depth) {
        setEntry(range.node, order[from] + 1);
        while (from < range.to && texts_.key(order[from]).size() == range.depth) ++from;
      }
      if (from == range.to) continue;
      labels.clear();
      starts.clear();
      for (std::uint32_t at = from; at < range.to; ++at) {
        auto label = static_cast<unsigned char>(texts_.key(order[at])[range.depth]);
        if (labels.empty() || labels.back() != label) {
          labels.push_back(label);
          starts.push_back(at);
        }
      }
      starts.push_back(range.to);
      std::uint32_t base = findBase(labels);
      trie_.nodes[range.node].base = (trie_.nodes[range.node].base & kKeyEnds) | base;
      for (std::size_t i = 0; i < labels.size(); ++i) {
        std::uint32_t child = base ^ labels[i];
        take(child, range.node);
        ranges.push_back({child, starts[i], starts[i + 1], range.depth + 1});
      }
    }
  }

  void setEntry(std::uint32_t node, std::uint32_t entry) {
    if (trie_.entries.size() <= node) trie_.entries.resize(trie_.nodes.size(), 0);
    trie_.entries[node] = entry;
    trie_.nodes[node].base |= kKeyEnds;
  }

  // A base whose slots for every label are free, within one open block.
  std::uint32_t findBase(const std::vector<unsigned char>& labels) {
    std::uint32_t slot = freeHead_;
    if (slot != kNone) {
      do {
        std::uint32_t base = slot ^ labels[0];
        bool fits = std::all_of(labels.begin() + 1, labels.end(),
                                [&](unsigned char label) { return isFree(base ^ label); });
        if (fits) return base;
        slot = next_[slot];
      } while (slot != freeHead_);
    }
    std::uint32_t block = addBlock();
    return block ^ labels[0];
  }

  bool isFree(std::uint32_t slot) const { return next_[slot] != kNone; }

  std::uint32_t addBlock() {
    auto start = static_cast<std::uint32_t>(trie_.nodes.size());
    trie_.nodes.resize(start + kBlock, TrieNode{0, kNoParent});
    next_.resize(start + kBlock);
    previous_.resize(start + kBlock);
    for (std::uint32_t slot = start; slot < start + kBlock; ++slot) link(slot);
    if (start / kBlock >= firstOpenBlock_ + kOpenBlocks) closeBlock(firstOpenBlock_++);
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

  void link(std::uint32_t slot) {
    if (freeHead_ == kNone) {
      next_[slot] = previous_[slot] = slot;
      freeHead_ = slot;
      return;
    }
    std::uint32_t last = previous_[freeHead_];
    next_[last] = slot;
    previous_[slot] = last;
    next_[slot] = freeHead_;
    previous_[freeHead_] = slot;
  }

  void unlink(std::uint32_t slot) {
    if (next_[slot] == slot) {
      freeHead_ = kNone;
    } else {
      next_[previous_[slot]] = next_[slot];
      previous_[next_[slot]] = previous_[slot];
      if (freeHead_ == slot) freeHead_ = next_[slot];
    }
    next_[slot] = previous_[slot] = kNone;
  }

  const TextsView& texts_;
  BuiltTrie trie_;
  std::vector<std::uint32_t> next_;  // the free slots of the open blocks, in a ring
  std::vector<std::uint32_t> previous_;
  std::uint32_t freeHead_ = kNone;
  std::uint32_t firstOpenBlock_ = 0;
};

}  // namespace

BuiltTrie buildDoubleArray(const TextsView& texts) { return Builder(texts).build(); }

}  // namespace vx
