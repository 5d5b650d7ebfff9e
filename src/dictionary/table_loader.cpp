#include "dictionary/table_loader.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "dictionary/word_store.h"
#include "runtime/files/channels.h"
#include "runtime/files/field_reader.h"

namespace vx {

namespace {

// Small enough to stay in the cache between the read and the hash.
constexpr std::size_t kHashChunk = std::size_t{64} << 10;
// A smaller table is indexed faster than an index file is checked and mapped.
constexpr std::uint64_t kIndexFileMinimum = 64 * 1024;
// Past this much unindexed data (or a sixteenth of the indexed part) a new index pays for itself.
constexpr std::uint64_t kTailMinimum = 256 * 1024;

struct RecordsRead {
  std::size_t settledBytes = 0;  // from the start of the data, the bytes of settled records
  std::size_t settledRecords = 0;
};

// Appends the records of `data` to `texts`, by the field rules of a channel read.
RecordsRead readRecords(std::string_view data, EntryTexts& texts) {
  RecordsRead read;
  texts.bytes().reserve(texts.bytes().size() + data.size());
  std::size_t records = 0;
  std::size_t at = 0;
  while (at < data.size()) {
    ScannedField key = scanField(data, at, texts.bytes());
    texts.closeText();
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

// The hash of the first `bytes` bytes of the file; nothing when the file is shorter.
std::optional<ContentHash> hashOfStart(int fd, std::uint64_t bytes) {
  ContentHash hash;
  std::string chunk(static_cast<std::size_t>(std::min<std::uint64_t>(kHashChunk, bytes)), '\0');
  for (std::uint64_t done = 0; done < bytes;) {
    std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), bytes - done));
    std::size_t got = readAt(fd, done, chunk.data(), wanted);
    if (got == 0) return std::nullopt;
    hash.update({chunk.data(), got});
    done += got;
  }
  return hash;
}

std::string temporaryDirectory() {
  std::error_code error;
  std::filesystem::path directory = std::filesystem::temp_directory_path(error);
  return error ? "/tmp" : directory.string();
}

// Gives the system back the heap the index was built in: the allocator keeps it otherwise, and
// once the index is mapped from its file the run needs none of it.
void releaseFreedMemory() {
#ifdef __GLIBC__
  ::malloc_trim(0);
#endif
}

// Whether the file still begins with the settled records of the store: the same file, not
// shorter, and untouched from the last load to the teaching command's append, or changed only
// after what the store holds.
bool growsFrom(WordStore& store, int fd, const FileStamp& stamp) {
  const TableOrigin& origin = store.origin();
  if (!stamp.sameFile(origin.stamp) || stamp.size < origin.settledEnd) return false;
  if (origin.atAppend == origin.stamp) return true;
  // Someone else wrote to the file: its start must be looked at.
  std::optional<ContentHash> hash = hashOfStart(fd, origin.settledEnd);
  return hash && hash->digest() == origin.settledHash.digest();
}

void settleOn(WordStore& store, std::uint64_t bytes, const ContentHash& hash) {
  TableOrigin& origin = store.origin();
  origin.settledEnd = bytes;
  origin.settledCount = store.indexed();
  origin.settledHash = hash;
}

// The store of the table's compiled index file, when the file is there and matches the table.
std::shared_ptr<WordStore> storeOfIndexFile(const std::string& path, int fd,
                                            const FileStamp& stamp) {
  if (path.empty()) return nullptr;
  std::shared_ptr<const CompiledIndex> index = CompiledIndex::open(path);
  if (!index) return nullptr;
  TableCoverage coverage = index->coverage();
  if (coverage.bytes > stamp.size ||
      stamp.size - coverage.bytes > std::max(kTailMinimum, coverage.bytes / 16))
    return nullptr;
  std::optional<ContentHash> hash = hashOfStart(fd, coverage.bytes);
  if (!hash || hash->digest() != coverage.hash) return nullptr;
  auto store = std::make_shared<WordStore>(std::move(index));
  settleOn(*store, coverage.bytes, *hash);
  return store;
}

// A store indexed anew from the table's bytes, leaving in `bytes` those after the settled
// records. The index is kept in `path` for the next start when the table is large enough and the
// file can be written.
std::shared_ptr<WordStore> storeOfBytes(std::string& bytes, const std::string& path) {
  std::string_view data = std::string_view(bytes).substr(0, readableEnd(bytes));
  EntryTexts texts;
  ContentHash hash;
  RecordsRead read = readRecords(data, texts);
  hash.update(data.substr(0, read.settledBytes));
  texts.truncate(read.settledRecords);  // the rest is read again as the tail
  bytes = bytes.substr(read.settledBytes);
  TableCoverage coverage{read.settledBytes, hash.digest()};
  std::shared_ptr<const CompiledIndex> index = CompiledIndex::build(std::move(texts), coverage);
  if (read.settledBytes >= kIndexFileMinimum) {
    // Without a cache to keep it in, the index still goes to a file, for the run alone.
    std::shared_ptr<const CompiledIndex> saved = path.empty() ? nullptr : index->save(path);
    if (!saved) saved = index->spill(temporaryDirectory());
    if (saved) {
      index = std::move(saved);
      releaseFreedMemory();
    }
  }
  auto store = std::make_shared<WordStore>(std::move(index));
  settleOn(*store, read.settledBytes, hash);
  return store;
}

// Reads the records after the settled ones into the store's tail; `tail` holds the file's bytes
// from the settled end on.
void readTail(WordStore& store, std::string_view tail, const FileStamp& stamp) {
  TableOrigin& origin = store.origin();
  store.keepFirst(origin.settledCount);
  std::string_view data = tail.substr(0, readableEnd(tail));
  RecordsRead read = readRecords(data, store.tail());
  origin.settledHash.update(data.substr(0, read.settledBytes));
  store.indexTail();
  origin.settledEnd += read.settledBytes;
  origin.settledCount += read.settledRecords;
  origin.stamp = stamp;
  origin.atAppend.reset();
}

}  // namespace

void loadWordTable(Session& session, int channel) {
  DialogueState& state = session.state;
  int fd = session.files.descriptorOf(channel);
  std::string indexPath =
      session.indexDirectory.empty() ? std::string() : indexFileFor(session.indexDirectory, fd);
  std::shared_ptr<WordStore>& store = state.dictionary;
  // The channel's shared lock, taken when it opened, keeps another run's append out until the
  // channel meets the end of the data: the load reads the file itself, under that lock.
  FileStamp stamp = stampOf(fd);
  if (store && !growsFrom(*store, fd, stamp)) store.reset();
  if (!store) store = storeOfIndexFile(indexPath, fd, stamp);
  std::uint64_t from = store ? store->origin().settledEnd : 0;
  std::string bytes = readBytes(fd, from, static_cast<std::size_t>(stamp.size - from));
  // The channel is moved past what was read and meets the end there, which lets the lock go.
  session.files.moveInput(channel, from + readableEnd(bytes));
  session.files.atEnd(channel);
  if (!store) store = storeOfBytes(bytes, indexPath);
  readTail(*store, bytes, stamp);
  std::size_t count = store->count();
  if (count > 0) {
    state.inputLine = Big5Text(store->key(count));
    state.fieldTwo = Big5Text(store->value(count));
  }
  state.loadIndex = static_cast<Single>(count + 1);
}

void noteAppendStart(Session& session, int channel) {
  if (session.state.dictionary)
    session.state.dictionary->origin().atAppend = stampOf(session.files.descriptorOf(channel));
}

}  // namespace vx
