#include "dictionary/table_loader.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "dictionary/index_cache.h"
#include "dictionary/record_cut.h"
#include "dictionary/word_store.h"
#include "host/clock.h"
#include "host/memory.h"
#include "runtime/files/channels.h"
#include "runtime/files/field_reader.h"
#include "runtime/files/file_access.h"
#include "state/errors.h"

namespace vx {

namespace {

// Small enough to stay in the cache between the read and the hash.
constexpr std::size_t kHashChunk = std::size_t{64} << 10;
// A smaller table is indexed faster than an index file is written and mapped.
constexpr std::uint64_t kIndexFileMinimum = 64 * 1024;
// Past this much unindexed data a new index pays for itself.
constexpr std::uint64_t kTailMaximum = 256 * 1024;
// A file's times come from a clock that may run a tick behind the system's: a change made after
// this much time has passed since the last one is sure to give the file a later time.
constexpr std::int64_t kTimeTickNanoseconds = 100'000'000;

// The table file as a load found it.
struct TableState {
  host::FileStamp stamp;
  bool timesTell;  // every change made from now on will show in the file's times
};

TableState tableStateOf(const host::File& file) {
  std::int64_t started = host::nanosecondsOfFileClock();
  TableState table{stampOf(file), false};
  // Times in whole seconds (or coarser) come from file systems that cannot tell two changes of
  // one second apart.
  const host::FileStamp& stamp = table.stamp;
  bool fine = stamp.modifiedNanoseconds != 0 || stamp.changedNanoseconds != 0;
  std::int64_t changed = stamp.changedSeconds * 1'000'000'000 + stamp.changedNanoseconds;
  table.timesTell = fine && changed + kTimeTickNanoseconds < started;
  return table;
}

// Whether a field starts at `at`: something but spaces is left.
bool fieldStartsAt(std::string_view data, std::size_t at) {
  while (at < data.size() && data[at] == ' ') ++at;
  return at < data.size();
}

// Appends the records of `data` to `texts`, by the field rules of a channel read; nothing where
// the data ends inside a record.
std::optional<RecordsRead> readRecords(std::string_view data, EntryTexts& texts) {
  RecordsRead read;
  texts.bytes().reserve(texts.bytes().size() + data.size());
  std::size_t records = 0;
  std::size_t at = 0;
  while (at < data.size()) {
    ScannedField key = scanField(data, at, texts.bytes());
    texts.closeText();
    if (!fieldStartsAt(data, key.next)) return std::nullopt;
    ScannedField value = scanField(data, key.next, texts.bytes());
    texts.closeText();
    at = value.next;
    ++records;
    if (value.settled) {
      read.settledBytes = at;
      read.settledRecords = records;
    }
  }
  return read;
}

// The hash of the `bytes` bytes of the file from byte `from`; nothing when the file is shorter.
std::optional<ContentHash> hashOfRange(const host::File& file, std::uint64_t from,
                                       std::uint64_t bytes) {
  ContentHash hash;
  std::string chunk(static_cast<std::size_t>(std::min<std::uint64_t>(kHashChunk, bytes)), '\0');
  for (std::uint64_t done = 0; done < bytes;) {
    std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), bytes - done));
    std::size_t got = readAt(file, from + done, chunk.data(), wanted);
    if (got == 0) return std::nullopt;
    hash.update({chunk.data(), got});
    done += got;
  }
  return hash;
}

bool hashIs(const host::File& file, std::uint64_t from, std::uint64_t bytes, std::uint64_t digest) {
  std::optional<ContentHash> hash = hashOfRange(file, from, bytes);
  return hash && hash->digest() == digest;
}

std::string temporaryDirectory() {
  std::error_code error;
  std::filesystem::path directory = std::filesystem::temp_directory_path(error);
  return error ? "/tmp" : directory.string();
}

// Whether the file still begins with the settled records of the store: the same file, not
// shorter, and untouched from the last load to the teaching command's append, or changed only
// after what the store holds.
bool growsFrom(WordStore& store, const host::File& file, const TableState& table) {
  const TableOrigin& origin = store.origin();
  if (!table.stamp.sameFile(origin.stamp) || table.stamp.size < origin.settledEnd) return false;
  if (origin.timesTell && origin.atAppend == origin.stamp) return true;
  // Someone else wrote to the file, or its times could not have shown it: its start must be
  // looked at.
  const IndexHeader& indexed = store.index().header();
  return hashIs(file, 0, indexed.coveredBytes, indexed.coveredHash) &&
         hashIs(file, indexed.coveredBytes, origin.settledEnd - indexed.coveredBytes,
                origin.tailHash.digest());
}

std::shared_ptr<WordStore> storeOf(std::shared_ptr<const CompiledIndex> index,
                                   std::shared_ptr<const TableBytes> bytes) {
  auto store = std::make_shared<WordStore>(std::move(index), std::move(bytes));
  TableOrigin& origin = store->origin();
  origin.settledEnd = store->index().header().coveredBytes;
  origin.settledCount = store->indexed();
  return store;
}

// The store of the table's compiled index file, when the cache holds one that matches the table:
// the same file, unchanged since the index was built as its times show, or else with the same
// bytes at the start.
std::shared_ptr<WordStore> storeOfIndexFile(const std::string& directory, const host::File& file,
                                            std::shared_ptr<const TableBytes> bytes,
                                            const TableState& table) {
  std::optional<IndexCache> cache = IndexCache::at(directory, false);
  if (!cache) return nullptr;
  std::string path = cache->indexFileFor(tablePathOf(file));
  std::shared_ptr<const CompiledIndex> index = CompiledIndex::open(path, table.stamp.size);
  if (!index) return nullptr;
  const IndexHeader& header = index->header();
  if (header.coveredBytes > table.stamp.size) return nullptr;
  if (!header.timesTell || header.table != table.stamp) {
    if (!header.table.sameFile(table.stamp) ||
        table.stamp.size - header.coveredBytes > kTailMaximum ||
        !hashIs(file, 0, header.coveredBytes, header.coveredHash))
      return nullptr;
    // Then the next start need not look at the bytes again.
    if (table.timesTell) {
      if (auto restamped = index->restamped(table.stamp, true, path)) index = std::move(restamped);
    }
  }
  return storeOf(std::move(index), std::move(bytes));
}

// The hash of the first `settled` bytes of `data`, when all of it hashes to `before`, as it
// did before the records were cut from it: else another program wrote the table meanwhile, and
// the records may come from bytes the hash never saw. Without `before` the first bytes alone are
// hashed.
std::optional<std::uint64_t> steadyHashOf(std::string_view data, std::size_t settled,
                                          std::optional<std::uint64_t> before) {
  ContentHash hash;
  hash.update(data.substr(0, settled));
  std::uint64_t covered = hash.digest();
  if (!before) return covered;
  hash.update(data.substr(settled));
  if (hash.digest() != *before) return std::nullopt;
  return covered;
}

// A store indexed anew from the table's bytes, the index in memory. `steady` is false where the
// table changed while it was read: such an index is for this run alone.
std::shared_ptr<WordStore> storeIndexedAnew(Session& session, const host::File& file,
                                            std::shared_ptr<const TableBytes> bytes,
                                            const TableState& table, bool& steady) {
  std::string_view data = bytes->bytes().substr(0, readableEnd(bytes->bytes()));
  // Where the file's times tell every change, its stamp shows a write made during the cut; else
  // only the bytes hashed again after the cut can.
  std::optional<std::uint64_t> before;
  if (!table.timesTell) {
    ContentHash whole;
    whole.update(data);
    before = whole.digest();
  }
  CutRecords cut = cutRecords(data, cutPiecesFor(data.size()));
  if (session.afterIndexCut) session.afterIndexCut();
  std::optional<std::uint64_t> covered = steadyHashOf(data, cut.read.settledBytes, before);
  steady = covered && stampOf(file) == table.stamp;
  IndexedTable indexed{tablePathOf(file), table.stamp, table.timesTell, cut.read.settledBytes,
                       covered.value_or(0)};
  BuiltTrie trie = buildDoubleArray(cut.keys);
  cut.keys = {};
  auto index = CompiledIndex::build(std::move(trie), std::move(cut.places), indexed);
  bytes->release();
  return storeOf(std::move(index), std::move(bytes));
}

// Keeps a newly built index of a large table for the next start, in the cache when it can be
// written there, else in a file for the run alone: either way its pages are then the file's.
void keepIndex(WordStore& store, const std::string& directory) {
  const CompiledIndex& built = store.index();
  if (built.header().coveredBytes < kIndexFileMinimum) return;
  std::shared_ptr<const CompiledIndex> saved;
  if (std::optional<IndexCache> cache = IndexCache::at(directory, true)) {
    std::string path = cache->indexFileFor(std::string(built.tablePath()));
    saved = built.save(path);
    if (saved) cache->clean(path);
  }
  if (!saved) saved = built.spill(temporaryDirectory());
  if (!saved) return;
  store.useIndexFile(std::move(saved));
  // The heap the index was built in: once the index is mapped from its file the run needs none
  // of it.
  host::releaseFreedMemory();
}

// Reads the records after the settled ones into the store's tail; `tail` holds the file's bytes
// from the settled end on. False where the tail ends inside a record.
bool readTail(WordStore& store, std::string_view tail, const TableState& table) {
  TableOrigin& origin = store.origin();
  store.keepFirst(origin.settledCount);
  std::string_view data = tail.substr(0, readableEnd(tail));
  std::optional<RecordsRead> read = readRecords(data, store.tail());
  if (!read) return false;
  origin.tailHash.update(data.substr(0, read->settledBytes));
  store.indexTail();
  origin.settledEnd += read->settledBytes;
  origin.settledCount += read->settledRecords;
  origin.stamp = table.stamp;
  origin.timesTell = table.timesTell;
  origin.atAppend.reset();
  return true;
}

}  // namespace

void loadWordTable(Session& session, int channel) {
  DialogueState& state = session.state;
  const host::File& file = session.files.fileOf(channel);
  std::shared_ptr<WordStore>& store = state.dictionary;
  // The channel's shared lock, taken when it opened, keeps another run's append out until the
  // channel meets the end of the data: what the load reads of the file itself is read under it.
  TableState table = tableStateOf(file);
  if (store && !growsFrom(*store, file, table)) store.reset();
  bool built = false;
  bool steady = true;
  if (!store) {
    std::shared_ptr<const TableBytes> bytes = TableBytes::of(file, table.stamp.size);
    store = storeOfIndexFile(session.indexDirectory, file, bytes, table);
    if (!store) {
      store = storeIndexedAnew(session, file, std::move(bytes), table, steady);
      built = true;
    }
  }
  std::uint64_t from = store->origin().settledEnd;
  std::string tail = readBytes(file, from, static_cast<std::size_t>(table.stamp.size - from));
  // The channel is moved past what was read and meets the end there, which lets the lock go.
  session.files.moveInput(channel, from + readableEnd(tail));
  session.files.atEnd(channel);
  if (!readTail(*store, tail, table)) {
    // Only an index whose end lies inside a record leaves such a tail. Read whole, the table
    // ends the run as a channel read would, where it really ends inside a record.
    store = storeIndexedAnew(session, file, TableBytes::of(file, table.stamp.size), table, steady);
    built = true;
    from = store->origin().settledEnd;
    tail = readBytes(file, from, static_cast<std::size_t>(table.stamp.size - from));
    if (!readTail(*store, tail, table)) raiseError(ErrorCode::InputPastEnd);
  }
  if (built && steady) keepIndex(*store, session.indexDirectory);
  // A table written while it was read is read whole again by the next load.
  if (!steady) store->origin().stamp = {};
  std::size_t count = store->count();
  if (count > 0) {
    state.inputLine = store->key(count);
    state.fieldTwo = store->value(count);
  }
  state.loadIndex = static_cast<Single>(count + 1);
}

void noteAppendStart(Session& session, int channel) {
  if (session.state.dictionary)
    session.state.dictionary->origin().atAppend = stampOf(session.files.fileOf(channel));
}

}  // namespace vx
