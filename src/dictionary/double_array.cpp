#include "dictionary/double_array.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <span>

#include "dictionary/parallel_parts.h"
#include "state/errors.h"

namespace vx {

void RecordKeys::truncate(std::size_t count) {
  if (count >= this->count()) return;
  ends.resize(count + 1);
  bytes.resize(ends.back());
}

namespace {

constexpr std::uint32_t kBlock = 256;
// Only the last blocks take new nodes: searching for room in every block would make the build
// quadratic, and the blocks left behind are nearly full anyway.
constexpr std::uint32_t kOpenBlocks = 16;
constexpr std::uint32_t kRingSize = kBlock * kOpenBlocks;
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr std::size_t kMostSlots = std::size_t{kBaseBits} + 1;
constexpr std::size_t kMostEntries = std::size_t{kLeaf} - 1;

class Builder {
 public:
  explicit Builder(const RecordKeys& keys) : keys_(keys) {}

  BuiltTrie build() {
    if (keys_.count() > kMostEntries) raiseError(ErrorCode::OutOfMemory);
    sortKeys();
    // The inner nodes are fewer than the keys, and each key has one leaf.
    trie_.units.reserve(2 * entries_.size() + 2 * kBlock);
    addBlock();
    take(0, kNoParent);
    placeAll();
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
  struct Sorted {
    std::uint64_t head;  // the first eight bytes, most significant first
    std::uint32_t k;
    std::uint32_t next;  // the four bytes after them
  };
  // Below this many keys the radix sort's passes over every digit cost more than comparing.
  static constexpr std::size_t kRadixSortFrom = 2048;
  // Fewer keys than this sort faster than a thread starts.
  static constexpr std::size_t kKeysPerSortPart = std::size_t{1} << 16;
  static constexpr std::size_t kDigits = std::size_t{1} << 16;
  static constexpr std::size_t kCounters = 4 * (kDigits + 1);

  // A radix sort of the heads, sixteen bits at a time from their end to their start; stable, so
  // keys of equal heads keep their order. `scratch` is as long as `items`; `starts` holds
  // kCounters zeros.
  static void sortByHeads(std::span<Sorted> items, std::span<Sorted> scratch,
                          std::span<std::uint32_t> starts) {
    auto digitOf = [](const Sorted& sorted, int place) {
      return static_cast<std::size_t>((sorted.head >> (16 * place)) & (kDigits - 1));
    };
    for (const Sorted& sorted : items)
      for (int place = 0; place < 4; ++place)
        ++starts[place * (kDigits + 1) + digitOf(sorted, place) + 1];
    std::span<Sorted> from = items, to = scratch;
    for (int place = 0; place < 4; ++place) {
      std::uint32_t* start = &starts[place * (kDigits + 1)];
      if (std::find(start, start + kDigits + 1, items.size()) != start + kDigits + 1) continue;
      std::partial_sum(start, start + kDigits + 1, start);
      for (const Sorted& sorted : from) to[start[digitOf(sorted, place)]++] = sorted;
      std::swap(from, to);
    }
    if (from.data() != items.data()) std::copy(from.begin(), from.end(), items.begin());
  }

  // The heads sorted, then each run of equal heads by `before`; in parts of whole runs at once
  // when there are many: a stable pass on the first sixteen bits gives each part its own heads.
  template <typename Before>
  static std::vector<Sorted> sortedInParts(std::vector<Sorted> items, Before before) {
    std::vector<Sorted> scratch(items.size());
    unsigned parts = partsFor(items.size(), kKeysPerSortPart);
    std::vector<std::size_t> bounds{0, items.size()};
    if (parts > 1) {
      std::vector<std::size_t> starts(kDigits + 1, 0);
      for (const Sorted& sorted : items) ++starts[(sorted.head >> 48) + 1];
      std::partial_sum(starts.begin(), starts.end(), starts.begin());
      bounds = {0};
      for (std::size_t digit = 1; digit < kDigits; ++digit)
        if (starts[digit] >= items.size() / parts * bounds.size() && starts[digit] > bounds.back())
          bounds.push_back(starts[digit]);
      bounds.push_back(items.size());
      for (const Sorted& sorted : items) scratch[starts[sorted.head >> 48]++] = sorted;
      items.swap(scratch);
    }
    // The counters too are made here: a part's thread leaves nothing behind in its own arena.
    std::vector<std::uint32_t> counters((bounds.size() - 1) * kCounters, 0);
    auto sortPart = [&](unsigned part) {
      std::span<Sorted> span(items.data() + bounds[part], bounds[part + 1] - bounds[part]);
      sortByHeads(span, std::span<Sorted>(scratch.data() + bounds[part], span.size()),
                  std::span<std::uint32_t>(counters.data() + part * kCounters, kCounters));
      for (auto run = span.begin(); run != span.end();) {
        auto end =
            std::find_if(run, span.end(), [&](const Sorted& s) { return s.head != run->head; });
        if (end - run > 1) std::sort(run, end, before);
        run = end;
      }
    };
    runInParts(static_cast<unsigned>(bounds.size() - 1), sortPart);
    return items;
  }

  void sortKeys() {
    auto bytesOf = [](std::string_view key, std::size_t from, std::size_t count) {
      std::uint64_t bytes = 0;
      for (std::size_t i = from; i < from + count; ++i)
        bytes = (bytes << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
      return bytes;
    };
    std::vector<Sorted> unsorted;
    unsorted.reserve(keys_.count());
    for (auto k = static_cast<std::uint32_t>(keys_.count()); k-- > 0;) {
      std::string_view key = keys_.key(k);
      if (!key.empty())
        unsorted.push_back({bytesOf(key, 0, 8), k, static_cast<std::uint32_t>(bytesOf(key, 8, 4))});
    }
    // Under equal heads, a key that ends within them begins the other; so does one that ends
    // within the next four bytes, when those are equal too.
    auto before = [this](const Sorted& a, const Sorted& b) {
      std::string_view first = keys_.key(a.k), second = keys_.key(b.k);
      std::size_t known = 8;
      if (first.size() > known && second.size() > known) {
        if (a.next != b.next) return a.next < b.next;
        known = 12;
      }
      if (first.size() <= known || second.size() <= known)
        return first.size() != second.size() ? first.size() < second.size() : a.k > b.k;
      int compared = first.substr(known).compare(second.substr(known));
      return compared != 0 ? compared < 0 : a.k > b.k;
    };
    // The keys come latest entry first, and both sorts keep equal keys in that order.
    std::vector<Sorted> order;
    if (unsorted.size() < kRadixSortFrom) {
      std::sort(unsorted.begin(), unsorted.end(), [&](const Sorted& a, const Sorted& b) {
        return a.head != b.head ? a.head < b.head : before(a, b);
      });
      order = std::move(unsorted);
    } else {
      order = sortedInParts(std::move(unsorted), before);
    }
    sorted_.reserve(keys_.bytes.size());
    ends_.reserve(order.size() + 1);
    entries_.reserve(order.size());
    ends_.push_back(0);
    std::uint64_t previous = 0;
    for (const Sorted& sorted : order) {
      std::string_view key = keys_.key(sorted.k);
      if (!entries_.empty() && sorted.head == previous && this->key(entries_.size() - 1) == key)
        continue;
      previous = sorted.head;
      sorted_.append(key);
      ends_.push_back(sorted_.size());
      entries_.push_back(sorted.k + 1);
    }
  }

  std::string_view key(std::size_t i) const {
    return std::string_view(sorted_).substr(ends_[i], ends_[i + 1] - ends_[i]);
  }

  // Places the subtree of each range: the keys from..to share their first `depth` bytes.
  void placeAll() {
    std::vector<Range> ranges;
    if (!entries_.empty()) ranges.push_back({0, 0, static_cast<std::uint32_t>(entries_.size()), 0});
    std::vector<unsigned char> labels;
    std::vector<std::uint32_t> starts;
    while (!ranges.empty()) {
      Range range = ranges.back();
      ranges.pop_back();
      labels.clear();
      starts.clear();
      std::uint32_t at = range.from;
      // A key that ends here sorts first; its leaf takes the label no key holds.
      if (key(at).size() == range.depth) {
        labels.push_back(kEndLabel);
        starts.push_back(at++);
      }
      // Where the keys with each next byte end, found by strides that double, then by halving:
      // near the root a range holds far more keys than labels.
      auto labelOf = [&](std::uint32_t i) {
        return static_cast<unsigned char>(sorted_[ends_[i] + range.depth]);
      };
      while (at < range.to) {
        unsigned char label = labelOf(at);
        labels.push_back(label);
        starts.push_back(at);
        std::uint32_t low = at + 1, stride = 1;
        while (low < range.to && labelOf(low) == label) {
          at = low;
          low = std::min(range.to, low + stride);
          stride *= 2;
        }
        std::uint32_t high = low;
        low = at + 1;
        while (low < high) {
          std::uint32_t middle = low + (high - low) / 2;
          if (labelOf(middle) == label)
            low = middle + 1;
          else
            high = middle;
        }
        at = low;
      }
      starts.push_back(range.to);
      std::uint32_t base = findBase(labels);
      trie_.units[range.node].base |= base;
      for (std::size_t i = 0; i < labels.size(); ++i) {
        std::uint32_t child = base ^ labels[i];
        take(child, range.node);
        if (labels[i] == kEndLabel) {
          trie_.units[range.node].base |= kKeyEnds;
          setLeaf(child, starts[i]);
        } else if (starts[i] + 1 == starts[i + 1]) {
          setLeaf(child, starts[i]);
        } else {
          ranges.push_back({child, starts[i], starts[i + 1], range.depth + 1});
        }
      }
    }
  }

  // The leaf of key i: its entry, whose record holds the rest of the key.
  void setLeaf(std::uint32_t slot, std::uint32_t i) {
    trie_.units[slot].base = kLeaf | entries_[i];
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
    auto start = static_cast<std::uint32_t>(trie_.units.size());
    if (start + kBlock > kMostSlots) raiseError(ErrorCode::OutOfMemory);
    trie_.units.resize(start + kBlock, TrieUnit{0, kNoParent});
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
    trie_.units[slot].check = parent;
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

  const RecordKeys& keys_;
  std::string sorted_;
  std::vector<std::uint64_t> ends_;
  std::vector<std::uint32_t> entries_;  // the latest entry of each sorted key
  BuiltTrie trie_;
  std::vector<std::uint32_t> next_ = std::vector<std::uint32_t>(kRingSize, kNone);
  std::vector<std::uint32_t> previous_ = std::vector<std::uint32_t>(kRingSize, kNone);
  std::uint32_t freeHead_ = kNone;
  std::uint32_t firstOpenBlock_ = 0;
};

}  // namespace

BuiltTrie buildDoubleArray(const RecordKeys& keys) { return Builder(keys).build(); }

}  // namespace vx
