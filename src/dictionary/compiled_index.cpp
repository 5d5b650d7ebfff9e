#include "dictionary/compiled_index.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "index_format.h"
#include "runtime/files/file_access.h"
#include "runtime/files/file_modes.h"
#include "state/errors.h"

namespace vx {

namespace {

constexpr char kMagic[8] = {'V', 'X', 'I', 'N', 'D', 'E', 'X', '\n'};
constexpr std::uint32_t kByteOrder = 0x01020304u;
static_assert(sizeof(IndexHeader) % 8 == 0 && sizeof(TrieUnit) == 8);

constexpr std::uint64_t kMostCount = std::uint64_t{1} << 40;

template <typename T>
std::string_view bytesOf(std::span<const T> items) {
  return {reinterpret_cast<const char*>(items.data()), items.size_bytes()};
}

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
  for (std::size_t k = 0; k < places.size(); ++k) {
    if (k % kRecordsPerBlock == 0) blocks.push_back(places[k].start());
    std::uint64_t distance = places[k].start() - blocks.back();
    if (places[k].start() < blocks.back() || distance > kDistanceBits)
      raiseError(ErrorCode::OutOfMemory);
    words.push_back(static_cast<std::uint32_t>(distance) |
                    (places[k].keyWhole() ? kWholeKeyBit : 0));
  }
}

}  // namespace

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
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::shared_ptr<const CompiledIndex> index = mapped(fd, tableSize);
  ::close(fd);
  return index;
}

std::shared_ptr<const CompiledIndex> CompiledIndex::mapped(int fd, std::uint64_t tableSize) {
  struct stat info;
  IndexHeader header;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) < sizeof header ||
      ::pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header))
    return nullptr;
  std::optional<IndexLayout> layout = layoutOf(header);
  // Counts no table of this size could give would only map a file far larger than the table.
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.format != indexFormat() ||
      header.byteOrder != kByteOrder || header.headerSize != sizeof(IndexHeader) || !layout ||
      layout->size != static_cast<std::uint64_t>(info.st_size) || header.entryCount > tableSize ||
      header.unitCount > 512 * (header.entryCount + 1))
    return nullptr;
  auto size = static_cast<std::size_t>(info.st_size);
  void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapping == MAP_FAILED) return nullptr;
  std::shared_ptr<CompiledIndex> index(new CompiledIndex);
  index->mapping_ = mapping;
  index->mappingSize_ = size;
  index->header_ = header;
  const char* file = static_cast<const char*>(mapping);
  index->units_ = arrayAt<TrieUnit>(file, layout->units, header.unitCount);
  index->blocks_ = arrayAt<std::uint64_t>(file, layout->blocks, blocksFor(header.entryCount));
  index->records_ = arrayAt<std::uint32_t>(file, layout->records, header.entryCount);
  index->path_ = {file + layout->path, static_cast<std::size_t>(header.pathBytes)};
  index->trie_ = DoubleArray(index->units_, static_cast<std::size_t>(header.entryCount));
  return index;
}

CompiledIndex::~CompiledIndex() {
  if (mapping_) ::munmap(mapping_, mappingSize_);
}

bool CompiledIndex::writeTo(int fd, const IndexHeader& header) const {
  for (std::string_view piece :
       {std::string_view(reinterpret_cast<const char*>(&header), sizeof header), bytesOf(units_),
        bytesOf(blocks_), bytesOf(records_), path_})
    if (!writeWholly(fd, piece)) return false;
  return true;
}

std::shared_ptr<const CompiledIndex> CompiledIndex::save(const std::string& path) const {
  return savedAs(header_, path);
}

std::shared_ptr<const CompiledIndex> CompiledIndex::restamped(const FileStamp& table,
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
  std::string temporary = path + "." + std::to_string(::getpid()) + ".XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  ::flock(fd, LOCK_EX);
  bool written = ::fchmod(fd, newFileMode()) == 0 && writeTo(fd, header) && ::fsync(fd) == 0 &&
                 ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!written) ::unlink(temporary.c_str());
  std::shared_ptr<const CompiledIndex> index = written ? mapped(fd, header.table.size) : nullptr;
  ::close(fd);
  return index;
}

std::shared_ptr<const CompiledIndex> CompiledIndex::spill(const std::string& directory) const {
  int fd = -1;
#ifdef O_TMPFILE
  fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  if (fd < 0) {
    std::string name = directory + "/vx-index-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd < 0) return nullptr;
  std::shared_ptr<const CompiledIndex> index;
  if (writeTo(fd, header_)) index = mapped(fd, header_.table.size);
  ::close(fd);
  return index;
}

}  // namespace vx
