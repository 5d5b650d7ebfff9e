/*
 * Builds, stores and maps a compiled index of a word table: a double-array trie, packed record
 * places and the table's path behind one header. An index either owns its arrays, when made by
 * build, or views them inside a mapped file; readers go through the same spans in both cases.
 * Saving and spilling write those spans out and hand back a new index mapped from the written
 * file, leaving the old one untouched. Failures to open, check or write give null, while a record
 * place that cannot be packed raises an error.
 */
#include "dictionary/compiled_index.h"

#include <cstring>
#include <string_view>

#include "host/file_system.h"
#include "index_format.h"
#include "state/errors.h"

namespace vx {

namespace {

constexpr char kMagic[8] = {'V', 'X', 'I', 'N', 'D', 'E', 'X', '\n'};
// Stored as a native number, so a machine of the opposite byte order reads 0x04030201 and refuses
// the file.
constexpr std::uint32_t kByteOrder = 0x01020304u;
// Sizes in multiples of 8 keep the 64-bit blocks aligned when the arrays are read in place from a
// mapping.
static_assert(sizeof(IndexHeader) % 8 == 0 && sizeof(TrieUnit) == 8);

constexpr std::uint64_t kMostCount = std::uint64_t{1} << 40;

template <typename T>
std::string_view bytesOf(std::span<const T> items) {
  return {reinterpret_cast<const char*>(items.data()), items.size_bytes()};
}

// Views file bytes in place without copying. The offset must suit the alignment of T and the array
// must lie inside the file; mapped takes both from a checked layout.
template <typename T>
std::span<const T> arrayAt(const char* file, std::uint64_t offset, std::uint64_t count) {
  return {reinterpret_cast<const T*>(file + offset), static_cast<std::size_t>(count)};
}

// The places of the records, in file order, as the index keeps them. A block of records that
// spans more than its words can tell is past what an index can hold.
void packPlaces(const std::vector<RecordPlace>& places, std::vector<std::uint64_t>& blocks,
                std::vector<std::uint32_t>& words) {
  blocks.reserve(blocksFor(places.size()));
  words.reserve(places.size());
  // The first record of each block stores its full start in blocks, and every record stores its
  // distance from that start. With a block starting at 1000, a record at 1040 keeps 40, plus the
  // whole-key flag in the same word.
  for (std::size_t k = 0; k < places.size(); ++k) {
    if (k % kRecordsPerBlock == 0) blocks.push_back(places[k].start());
    std::uint64_t distance = places[k].start() - blocks.back();
    // The order test matters because the unsigned subtraction wraps when a record starts before
    // its block.
    if (places[k].start() < blocks.back() || distance > kDistanceBits)
      raiseError(ErrorCode::OutOfMemory);
    words.push_back(static_cast<std::uint32_t>(distance) |
                    (places[k].keyWhole() ? kWholeKeyBit : 0));
  }
}

}  // namespace

// Gives the offset of each array, packed without gaps in the order writeTo writes them. With 4
// units, 3 entries and a 10-byte path, the blocks begin 32 bytes after the units, the path 12
// bytes after the records, and the file ends 10 bytes later. Counts above the limit give nothing,
// which keeps these sums far from 64-bit overflow.
std::optional<IndexLayout> layoutOf(const IndexHeader& header) {
  if (header.entryCount > kMostCount || header.unitCount > kMostCount ||
      header.pathBytes > kMostCount)
    return std::nullopt;
  IndexLayout layout;
  layout.units = sizeof(IndexHeader);
  layout.blocks = layout.units + header.unitCount * sizeof(TrieUnit);
  layout.records = layout.blocks + blocksFor(header.entryCount) * sizeof(std::uint64_t);
  layout.path = layout.records + header.entryCount * sizeof(std::uint32_t);
  layout.size = layout.path + header.pathBytes;
  return layout;
}

std::uint64_t indexFormat() { return kIndexFormat; }

std::shared_ptr<const CompiledIndex> CompiledIndex::build(BuiltTrie trie,
                                                          std::vector<RecordPlace> records,
                                                          const IndexedTable& table) {
  std::shared_ptr<CompiledIndex> index(new CompiledIndex);
  index->builtTrie_ = std::move(trie);
  packPlaces(records, index->builtBlocks_, index->builtRecords_);
  records = {};
  index->builtPath_ = table.path;
  // The spans point into the index's own members, so they are set only once those are filled, and
  // the members must not change afterwards.
  index->units_ = index->builtTrie_.units;
  index->blocks_ = index->builtBlocks_;
  index->records_ = index->builtRecords_;
  index->path_ = index->builtPath_;
  index->trie_ = DoubleArray(index->units_, index->records_.size());

  IndexHeader& header = index->header_;
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.format = indexFormat();
  header.byteOrder = kByteOrder;
  header.headerSize = sizeof(IndexHeader);
  header.table = table.stamp;
  header.timesTell = table.timesTell;
  header.coveredBytes = table.coveredBytes;
  header.coveredHash = table.coveredHash;
  header.entryCount = index->records_.size();
  header.unitCount = index->units_.size();
  header.pathBytes = index->path_.size();
  return index;
}

std::shared_ptr<const CompiledIndex> CompiledIndex::open(const std::string& path,
                                                         std::uint64_t tableSize) {
  // Never blocks on a FIFO: anything but a regular file is refused once it is open.
  host::OpenRules rules;
  rules.withoutWaiting = true;
  host::Result<host::File> file = host::File::open(path, rules);
  if (!file) return nullptr;
  return mapped(*file, tableSize);
}

std::shared_ptr<const CompiledIndex> CompiledIndex::mapped(const host::File& file,
                                                           std::uint64_t tableSize) {
  host::Result<host::FileStatus> status = file.status();
  IndexHeader header;
  if (!status || status->kind != host::FileKind::Regular || status->stamp.size < sizeof header)
    return nullptr;
  // Checks and layout work on this copy of the header, so the counts that were checked are the
  // ones used later.
  host::Result<std::size_t> got = file.readAt(0, reinterpret_cast<char*>(&header), sizeof header);
  if (!got || *got != sizeof header) return nullptr;
  std::uint64_t fileSize = status->stamp.size;
  // An empty layout must be refused before its size is read. It also bounds entryCount, so the
  // unit limit cannot overflow: 3 entries allow at most 2048 units.
  std::optional<IndexLayout> layout = layoutOf(header);
  // Counts no table of this size could give would only map a file far larger than the table.
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.format != indexFormat() ||
      header.byteOrder != kByteOrder || header.headerSize != sizeof(IndexHeader) || !layout ||
      layout->size != fileSize || header.entryCount > tableSize ||
      header.unitCount > 512 * (header.entryCount + 1))
    return nullptr;
  host::Result<host::MappedFile> mapping = host::MappedFile::of(file, fileSize);
  if (!mapping) return nullptr;
  std::shared_ptr<CompiledIndex> index(new CompiledIndex);
  // The mapping moves into the index first, since every span below points into its bytes and lives
  // as long as it does.
  index->mapping_ = std::move(*mapping);
  index->header_ = header;
  const char* bytes = index->mapping_->bytes().data();
  index->units_ = arrayAt<TrieUnit>(bytes, layout->units, header.unitCount);
  index->blocks_ = arrayAt<std::uint64_t>(bytes, layout->blocks, blocksFor(header.entryCount));
  index->records_ = arrayAt<std::uint32_t>(bytes, layout->records, header.entryCount);
  index->path_ = {bytes + layout->path, static_cast<std::size_t>(header.pathBytes)};
  index->trie_ = DoubleArray(index->units_, static_cast<std::size_t>(header.entryCount));
  return index;
}

// The header is a parameter so that restamped can write the same arrays under another one. A write
// that returns an error stops the rest and gives false.
bool CompiledIndex::writeTo(host::File& file, const IndexHeader& header) const {
  for (std::string_view piece :
       {std::string_view(reinterpret_cast<const char*>(&header), sizeof header), bytesOf(units_),
        bytesOf(blocks_), bytesOf(records_), path_})
    if (file.write(piece)) return false;
  return true;
}

std::shared_ptr<const CompiledIndex> CompiledIndex::save(const std::string& path) const {
  return savedAs(header_, path);
}

// Only the stamp and timesTell change; the covered length, hash and arrays still describe the
// table bytes they were built from.
std::shared_ptr<const CompiledIndex> CompiledIndex::restamped(const host::FileStamp& table,
                                                              bool timesTell,
                                                              const std::string& path) const {
  IndexHeader header = header_;
  header.table = table;
  header.timesTell = timesTell;
  return savedAs(header, path);
}

std::shared_ptr<const CompiledIndex> CompiledIndex::savedAs(const IndexHeader& header,
                                                            const std::string& path) const {
  // A name of its own, made for this run alone; the lock tells a cleaner that a run still
  // writes it.
  host::Result<host::File> file = host::File::createNew(path + std::string(kIndexBeingWritten));
  if (!file) return nullptr;
  file->lock(host::LockKind::Exclusive);
  // Runs that map the index file there keep it: a system that will not replace a mapped file
  // has it moved aside, to a name the cache's cleaning removes once no run maps it.
  bool written =
      !file->takeNewFileMode() && writeTo(*file, header) && !file->sync() &&
      !host::replaceMappedByRename(file->name(), path, path + std::string(kIndexMovedAside));
  // A failure at any step removes the new file by its current name. On success the still open file
  // is mapped, rather than whatever path names by then.
  if (!written) host::remove(file->name());
  return written ? mapped(*file, header.table.size) : nullptr;
}

// Needs no sync, rename or removal, because the file never has a name that another run could open.
std::shared_ptr<const CompiledIndex> CompiledIndex::spill(const std::string& directory) const {
  host::Result<host::File> file = host::File::createUnnamed(directory);
  if (!file || !writeTo(*file, header_)) return nullptr;
  return mapped(*file, header_.table.size);
}

}  // namespace vx
