// The structures measured for the word table's index, on the largest benchmark table: this
// program's double-array trie whose leaves read their keys from the table, its earlier double array
// of a slot for every byte, and the tries of Debian's libmarisa, libdatrie and darts where they are
// installed. Each is built from the same keys (the latest entry for a key) and scans the same
// request line with the translator's longest-match walk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench_tables.h"
#include "dictionary/double_array.h"
#include "dictionary/translator.h"
#include "dictionary/word_store.h"
#include "dictionary/word_table.h"
#include "full_double_array.h"
#include "state/big5_literal.h"
#include "support/current_directory.h"
#include "support/dialogue.h"

#ifdef VX_HAVE_MARISA
#include <marisa.h>
#endif
#ifdef VX_HAVE_DATRIE
#include <datrie/trie.h>
#endif
#ifdef VX_HAVE_DARTS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wregister"
#include <darts.h>
#pragma GCC diagnostic pop
#endif

namespace vx {
namespace {

// Names the table's directory as well, so each benchmark here asks haveTable for this count before
// it calls keys().
constexpr long kRecords = 1000000;

// The table's keys, and its distinct non-empty keys in byte order with the latest entry of each.
struct Keys {
  // Holds every record in table order, empty and repeated keys included, so that position k stays
  // entry k + 1. The two double arrays are built from this.
  RecordKeys records;
  std::vector<std::string> sorted;
  // Runs parallel to `sorted`: entries[i] belongs to sorted[i], so the two must grow together.
  std::vector<std::uint32_t> entries;
};

// The table is loaded on the first call and kept for the whole run. The library may call a
// benchmark function several times to settle its iteration count, and those calls repeat the build
// but not the load.
const Keys& keys() {
  static const Keys keys = [] {
    Keys made;
    // The move must come before the load, because loadDictionary is given no path.
    testing::CurrentDirectory moved(bench::tableDirectory(kRecords));
    testing::Dialogue dialogue;
    loadDictionary(dialogue.session);
    const WordStore& store = *dialogue.session.state.dictionary;
    std::vector<std::pair<std::string, std::uint32_t>> pairs;
    // Entries count from 1, so 0 is left free to mean that there is none.
    for (std::size_t entry = 1; entry <= store.count(); ++entry) {
      Big5Text key = store.key(entry);
      made.records.bytes += key.bytes();
      // An end is pushed for an empty key too, which keeps the positions aligned: the keys "ab",
      // "" and "c" add the ends 2, 2 and 3.
      made.records.ends.push_back(made.records.bytes.size());
      if (!key.empty()) pairs.emplace_back(key.str(), static_cast<std::uint32_t>(entry));
    }
    // Only the keys are compared, so the stable sort leaves equal keys in entry order, the latest
    // last. The loop below depends on that. std::string compares its bytes as unsigned, so Big5
    // lead bytes sort above ASCII.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, entry] : pairs) {
      // Equal keys are neighbours now, and each later one overwrites the entry: a key at entries 3
      // and 7 is kept once, with 7.
      if (!made.sorted.empty() && made.sorted.back() == key) {
        made.entries.back() = entry;
        continue;
      }
      made.sorted.push_back(key);
      made.entries.push_back(entry);
    }
    return made;
  }();
  return keys;
}

// The translator's walk over the line with `longestAt`.
template <typename Longest>
std::size_t scanLine(Longest longestAt) {
  const Big5Text& line = bench::requestLine();
  std::size_t matched = 0;
  for (std::size_t at = 0; at < line.size(); ++at) {
    KeyMatch match = longestAt(line, at);
    if (match.length == 0) continue;
    // Summing entries rather than lengths also shows up a trie that finds the right key with
    // another record's entry.
    matched += match.entry;
    // The loop's own ++at comes on top of this: after a match of 4 bytes at 10 the walk goes on at
    // 15.
    at += match.length;
  }
  return matched;
}

double millisecondsSince(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
      .count();
}

// Times the walk over the line with `longestAt`; the checksum of what it found shows that every
// trie found the same.
template <typename Longest>
void timeTheWalk(benchmark::State& run, Longest longestAt) {
  // This walk runs before the timing loop starts, so it is not measured, and it brings the parts
  // of the trie that the line touches into memory.
  std::size_t expected = scanLine(longestAt);
  for (auto _ : run) benchmark::DoNotOptimize(scanLine(longestAt));
  run.counters["checksum"] = static_cast<double>(expected);
}

void BM_OwnDoubleArray(benchmark::State& run) {
  if (!bench::haveTable(run, kRecords)) return;
  const Keys& table = keys();
  // The clock starts after keys() has returned, so loading the table never counts as building.
  auto started = std::chrono::steady_clock::now();
  BuiltTrie trie = buildDoubleArray(table.records);
  run.counters["build_ms"] = millisecondsSince(started);
  // With where each record lies, which the leaves read their keys through.
  run.counters["size_MiB"] =
      static_cast<double>(trie.units.size() * sizeof(TrieUnit) +
                          table.records.count() * sizeof(std::uint32_t) +
                          blocksFor(table.records.count()) * sizeof(std::uint64_t)) /
      double(1 << 20);
  DoubleArray index(trie.units, table.records.count());
  timeTheWalk(run, [&](const Big5Text& line, std::size_t at) {
    return index.longestAt(line.bytes(), at, table.records);
  });
}
BENCHMARK(BM_OwnDoubleArray)->Unit(benchmark::kMicrosecond);

void BM_FullDoubleArray(benchmark::State& run) {
  if (!bench::haveTable(run, kRecords)) return;
  const Keys& table = keys();
  auto started = std::chrono::steady_clock::now();
  // This build sorts and thins out the records itself, within the measured time, while the library
  // tries below receive keys that keys() has already sorted.
  bench::BuiltFullTrie trie = bench::buildFullDoubleArray(table.records);
  run.counters["build_ms"] = millisecondsSince(started);
  // A node takes 8 bytes and its entry 4, with as many entries as nodes: 2^20 slots come to 12
  // MiB.
  run.counters["size_MiB"] =
      (trie.nodes.size() * sizeof(bench::FullTrieNode) + trie.entries.size() * 4) / double(1 << 20);
  // The index only views the vectors of `trie`, which must outlive the walk.
  bench::FullDoubleArray index(trie.nodes, trie.entries);
  timeTheWalk(
      run, [&](const Big5Text& line, std::size_t at) { return index.longestAt(line.bytes(), at); });
}
BENCHMARK(BM_FullDoubleArray)->Unit(benchmark::kMicrosecond);

#ifdef VX_HAVE_MARISA
void BM_Marisa(benchmark::State& run) {
  if (!bench::haveTable(run, kRecords)) return;
  const Keys& table = keys();
  auto started = std::chrono::steady_clock::now();
  marisa::Keyset keyset;
  for (const std::string& key : table.sorted) keyset.push_back(key.data(), key.size());
  marisa::Trie trie;
  trie.build(keyset);
  // The library numbers the keys in its own way, so this table leads from its id back to our
  // entry. It is needed for every lookup and therefore counts in the size.
  std::vector<std::uint32_t> entryOf(trie.num_keys());
  for (std::size_t i = 0; i < keyset.size(); ++i) entryOf[keyset[i].id()] = table.entries[i];
  run.counters["build_ms"] = millisecondsSince(started);
  run.counters["size_MiB"] = (trie.io_size() + entryOf.size() * 4) / double(1 << 20);
  marisa::Agent agent;
  auto longestAt = [&](const Big5Text& line, std::size_t at) {
    agent.set_query(line.data() + at, line.size() - at);
    KeyMatch best;
    // Each call yields the next longer key that starts here, so the last one assigned is the
    // longest.
    while (trie.common_prefix_search(agent))
      best = {static_cast<std::uint32_t>(agent.key().length()), entryOf[agent.key().id()]};
    return best;
  };
  timeTheWalk(run, longestAt);
}
BENCHMARK(BM_Marisa)->Unit(benchmark::kMicrosecond);
#endif

#ifdef VX_HAVE_DATRIE
void BM_Datrie(benchmark::State& run) {
  if (!bench::haveTable(run, kRecords)) return;
  const Keys& table = keys();
  auto started = std::chrono::steady_clock::now();
  // Bytes 0 to 255 as the characters 1 to 256: the library ends its keys with 0.
  AlphaMap* alphabet = alpha_map_new();
  alpha_map_add_range(alphabet, 1, 256);
  Trie* trie = trie_new(alphabet);
  // The trie keeps its own copy of the alphabet, so this one can go at once.
  alpha_map_free(alphabet);
  std::vector<AlphaChar> key;
  for (std::size_t i = 0; i < table.sorted.size(); ++i) {
    key.clear();
    // The unsigned type matters: a byte of 0xA4 must become 165, not a negative number.
    for (unsigned char byte : table.sorted[i]) key.push_back(byte + 1u);
    key.push_back(0);
    trie_store(trie, key.data(), static_cast<TrieData>(table.entries[i]));
  }
  run.counters["build_ms"] = millisecondsSince(started);
  std::string file = std::filesystem::temp_directory_path() / "vx-bench-datrie";
  // The saved file's length serves as the size; it is written after build_ms is taken, so the disk
  // does not count.
  trie_save(trie, file.c_str());
  run.counters["size_MiB"] = std::filesystem::file_size(file) / double(1 << 20);
  std::filesystem::remove(file);
  TrieState* state = trie_root(trie);
  auto longestAt = [&](const Big5Text& line, std::size_t at) {
    // One state serves all positions, put back to the root each time, which spares an allocation
    // per lookup.
    trie_state_rewind(state);
    KeyMatch best;
    // A longer key replaces a shorter one on the way down, and the first byte that no key
    // continues with ends the walk. With the keys "a" and "abc", the text "abd" still gives length
    // 1.
    for (std::size_t next = at; next < line.size(); ++next) {
      if (!trie_state_walk(state, static_cast<unsigned char>(line[next]) + 1u)) break;
      if (trie_state_is_terminal(state))
        best = {static_cast<std::uint32_t>(next - at + 1),
                static_cast<std::uint32_t>(trie_state_get_data(state))};
    }
    return best;
  };
  timeTheWalk(run, longestAt);
  // The state refers to the trie, so it is freed first.
  trie_state_free(state);
  trie_free(trie);
}
BENCHMARK(BM_Datrie)->Unit(benchmark::kMicrosecond);
#endif

#ifdef VX_HAVE_DARTS
void BM_Darts(benchmark::State& run) {
  if (!bench::haveTable(run, kRecords)) return;
  const Keys& table = keys();
  auto started = std::chrono::steady_clock::now();
  std::vector<const char*> texts;
  std::vector<std::size_t> lengths;
  std::vector<int> values;
  // The library needs its keys in byte order, which `sorted` provides. The pointers stay valid
  // because the keys live in a static.
  for (std::size_t i = 0; i < table.sorted.size(); ++i) {
    texts.push_back(table.sorted[i].data());
    lengths.push_back(table.sorted[i].size());
    values.push_back(static_cast<int>(table.entries[i]));
  }
  Darts::DoubleArray trie;
  trie.build(texts.size(), texts.data(), lengths.data(), values.data());
  run.counters["build_ms"] = millisecondsSince(started);
  // The values lie within the units, so no separate entry table is added.
  run.counters["size_MiB"] = trie.size() * trie.unit_size() / double(1 << 20);
  // The request line has 255 bytes, so at most 255 keys can start at one position and all of them
  // fit.
  Darts::DoubleArray::result_pair_type found[256];
  auto longestAt = [&](const Big5Text& line, std::size_t at) {
    std::size_t count = trie.commonPrefixSearch(line.data() + at, found, 256, line.size() - at);
    if (count == 0) return KeyMatch{};
    // Results come shortest first, so with a count of 3 the longest is found[2]. The count may
    // exceed the array's room, hence the limit before indexing.
    const auto& last = found[std::min<std::size_t>(count, 256) - 1];
    return KeyMatch{static_cast<std::uint32_t>(last.length),
                    static_cast<std::uint32_t>(last.value)};
  };
  timeTheWalk(run, longestAt);
}
BENCHMARK(BM_Darts)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
}  // namespace vx
