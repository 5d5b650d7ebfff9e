/*
 * Times the word table's work on tables of 1,000 to 1,000,000 records: translating a line, loading
 * at start-up, teaching a word and reading vx.dat by simpler means as a yardstick. Each benchmark
 * first asks bench::haveTable for its size and returns at once if that fails. Those that load
 * through loadDictionary keep the index in a temporary directory of their own, so one run's index
 * does not serve another. Start-up and teaching also report figures that bench::probeStart gives
 * after the timed loop.
 */
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "bench_tables.h"
#include "dictionary/plain_scan.h"
#include "dictionary/reference_table.h"
#include "dictionary/translator.h"
#include "dictionary/word_store.h"
#include "dictionary/word_table.h"
#include "runtime/files/field_reader.h"
#include "state/big5_literal.h"
#include "support/current_directory.h"
#include "support/dialogue.h"
#include "support/temp_directory.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// A run started on a table, with its index kept in a cache of its own.
struct LoadedTable {
  explicit LoadedTable(long records, const std::string& cache)
      : moved(bench::tableDirectory(records)) {
    dialogue.session.indexDirectory = cache;
    loadDictionary(dialogue.session);
  }
  // Declared before the dialogue so that the directory is changed before the dialogue is built and
  // the table loaded; members are destroyed in reverse, so the dialogue also goes first.
  testing::CurrentDirectory moved;
  testing::Dialogue dialogue;
  const WordStore& store() const { return *dialogue.session.state.dictionary; }
};

std::string cacheOf(const testing::TempDirectory& scratch) { return scratch.path() + "/cache"; }

void BM_Translate(benchmark::State& run) {
  if (!bench::haveTable(run, run.range(0))) return;
  testing::TempDirectory scratch;
  LoadedTable table(run.range(0), cacheOf(scratch));
  const Big5Text& line = bench::requestLine();
  for (auto _ : run) {
    LineMatches found = matchLine(&table.store(), line, lengthOf(line));
    Big5Text translation;
    // The values are joined in the order of the matched entries, so the time covers building the
    // text as well as finding the words.
    for (std::uint32_t entry : found.entries)
      translation = joined(std::move(translation), Big5Text(table.store().value(entry)));
    benchmark::DoNotOptimize(translation);
  }
}
BENCHMARK(BM_Translate)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

void BM_TranslateByPlainScan(benchmark::State& run) {
  if (!bench::haveTable(run, run.range(0))) return;
  testing::TempDirectory scratch;
  LoadedTable table(run.range(0), cacheOf(scratch));
  std::vector<Big5Text> keys;
  // Runs from 0 to count() + 1 so that a key's position equals its entry number: 1,000 entries
  // give 1,002 keys. The copying happens before the timed loop.
  for (std::size_t entry = 0; entry <= table.store().count() + 1; ++entry)
    keys.emplace_back(table.store().key(entry));
  const Big5Text& line = bench::requestLine();
  for (auto _ : run)
    benchmark::DoNotOptimize(testing::matchByPlainScan(line, lengthOf(line), keys));
}
BENCHMARK(BM_TranslateByPlainScan)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

// Start-up: the first sight of a table (its index built and written) and later starts (the index
// file checked and mapped), each in the process that runs the benchmark, and once in a fresh
// process for its memory.
void startUp(benchmark::State& run, bool seenBefore) {
  long records = run.range(0);
  if (!bench::haveTable(run, records)) return;
  testing::TempDirectory scratch;
  std::string cache = cacheOf(scratch);
  testing::CurrentDirectory moved(bench::tableDirectory(records));
  // One untimed load fills the cache, and its dialogue is gone before timing begins.
  if (seenBefore) {
    testing::Dialogue first;
    first.session.indexDirectory = cache;
    loadDictionary(first.session);
  }
  for (auto _ : run) {
    run.PauseTiming();
    // Without this, every pass after the first would find the index the previous one wrote.
    if (!seenBefore) fs::remove_all(cache);
    // Held by pointer so that it can be destroyed while the timer is paused; a plain local would
    // be destroyed at the end of the pass, with the timer running.
    auto dialogue = std::make_unique<testing::Dialogue>();
    dialogue->session.indexDirectory = cache;
    run.ResumeTiming();
    loadDictionary(dialogue->session);
    run.PauseTiming();
    dialogue.reset();
    run.ResumeTiming();
  }
  // The last pass left an index behind; it must go so that the fresh process starts without one
  // too.
  if (!seenBefore) fs::remove_all(cache);
  bench::StartFigures fresh = bench::probeStart(bench::tableDirectory(records), cache, false);
  run.counters["fresh_ms"] = fresh.loadMilliseconds;
  run.counters["peak_MiB"] = fresh.peakBytes / (1 << 20);
  run.counters["private_B/rec"] = fresh.privateBytes / fresh.records;
}

void BM_StartFirstTime(benchmark::State& run) { startUp(run, false); }
void BM_StartSeenBefore(benchmark::State& run) { startUp(run, true); }
BENCHMARK(BM_StartFirstTime)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartSeenBefore)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// A teaching command on a copy of the table, from the bracket pair to the new word usable.
void BM_Teach(benchmark::State& run) {
  long records = run.range(0);
  if (!bench::haveTable(run, records)) return;
  testing::TempDirectory copy;
  // Teaching adds to vx.dat, so it works on a copy and the shared table keeps its size for the
  // other benchmarks.
  fs::copy(bench::tableDirectory(records) + "/vx.dat", copy.path() + "/vx.dat");
  fs::copy(bench::tableDirectory(records) + "/vx.ph", copy.path() + "/vx.ph");
  std::string cache = cacheOf(copy);
  {
    testing::CurrentDirectory moved(copy.path());
    testing::Dialogue dialogue;
    dialogue.session.indexDirectory = cache;
    loadDictionary(dialogue.session);
    // Numbers the words so that each pass teaches a new one: benchword1, benchword2 and so on. A
    // repeated call of this function starts again at 1 on a new copy.
    long taught = 0;
    for (auto _ : run) {
      dialogue.say("\\\\ [benchword" + std::to_string(++taught) + "] [" + big5("測試") + "]");
      dialogue.takeScreen();
    }
    // Checks the first word taught, after the timing; an empty answer marks the run as failed.
    if (dialogue.say("benchword1||"_bytes).empty())
      run.SkipWithError("the taught word does not translate");
  }
  // Probes the copy, which by now also holds the words taught in the loop.
  bench::StartFigures fresh = bench::probeStart(copy.path(), cache, true);
  run.counters["fresh_ms"] = fresh.teachMilliseconds;
  run.counters["peak_MiB"] = fresh.peakBytes / (1 << 20);
  run.counters["private_B/rec"] = fresh.privateBytes / fresh.records;
}
BENCHMARK(BM_Teach)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(
    benchmark::kMillisecond);

// The load as the channels read it, record after record: how the table was loaded before.
void BM_LoadByChannelReads(benchmark::State& run) {
  if (!bench::haveTable(run, run.range(0))) return;
  std::string path = bench::tableDirectory(run.range(0)) + "/vx.dat";
  for (auto _ : run) benchmark::DoNotOptimize(testing::readReferenceTable(path));
}
BENCHMARK(BM_LoadByChannelReads)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

std::string fileBytes(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  std::string bytes(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
  // pread takes its own offset, so it does not matter that lseek left the position at the end. A
  // failed read's -1 becomes 0 before the cast, which would otherwise make it a huge size.
  bytes.resize(
      static_cast<std::size_t>(std::max<ssize_t>(0, ::pread(fd, bytes.data(), bytes.size(), 0))));
  ::close(fd);
  return bytes;
}

// The floors: reading the file as cat does, and reading it whole and cutting it into records.
void BM_ReadFile(benchmark::State& run) {
  if (!bench::haveTable(run, run.range(0))) return;
  std::string path = bench::tableDirectory(run.range(0)) + "/vx.dat";
  std::string buffer(std::size_t{128} << 10, '\0');
  for (auto _ : run) {
    // Opened anew in each pass to start from the first byte. A file of 300,000 bytes takes reads
    // of 131,072, 131,072 and 37,856 bytes, then one of 0 that ends the loop.
    int fd = ::open(path.c_str(), O_RDONLY);
    while (::read(fd, buffer.data(), buffer.size()) > 0) benchmark::DoNotOptimize(buffer.data());
    ::close(fd);
  }
}
BENCHMARK(BM_ReadFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_CutIntoRecords(benchmark::State& run) {
  if (!bench::haveTable(run, run.range(0))) return;
  std::string path = bench::tableDirectory(run.range(0)) + "/vx.dat";
  for (auto _ : run) {
    std::string bytes = fileBytes(path);
    // A view into bytes, valid only while that string lives unchanged.
    std::string_view data(bytes.data(), readableEnd(bytes));
    std::string field;
    std::size_t records = 0;
    for (std::size_t at = 0; at < data.size(); ++records) {
      field.clear();
      // The inner call reads the key and its end is where the outer call starts on the value, so
      // one step passes a whole record. With "stu,old" and "ab,X", each ended by CR LF, at goes
      // from 0 to 9 to 15 and records ends at 2.
      at = scanField(data, scanField(data, at, field).next, field).next;
    }
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_CutIntoRecords)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx
