#include "dictionary/compiled_index.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "dictionary/content_hash.h"

namespace vx {

namespace {

constexpr char kMagic[8] = {'V', 'X', 'W', 'O', 'R', 'D', 'S', '2'};
constexpr std::uint32_t kByteOrder = 0x01020304u;

// The file: this header, then the trie's nodes and entries, the text ends, and the texts.
struct Header {
  char magic[8];
  std::uint32_t byteOrder;
  std::uint32_t headerSize;
  std::uint64_t tableBytes;
  std::uint64_t tableHash;
  std::uint64_t entryCount;
  std::uint64_t nodeCount;
  std::uint64_t textBytes;
  std::uint64_t bodyHash;
};
static_assert(sizeof(Header) == 64);

struct Layout {
  std::uint64_t entries;
  std::uint64_t ends;
  std::uint64_t texts;
  std::uint64_t size;
};

constexpr std::uint64_t kMaxCount = std::uint64_t{1} << 40;

// Where each array starts; nothing when the counts cannot be those of a real file.
std::optional<Layout> layoutOf(const Header& header) {
  if (header.nodeCount > kMaxCount || header.entryCount > kMaxCount ||
      header.textBytes > kMaxCount * 64)
    return std::nullopt;
  Layout layout;
  layout.entries = sizeof(Header) + header.nodeCount * sizeof(TrieNode);
  std::uint64_t entriesEnd = layout.entries + header.nodeCount * sizeof(std::uint32_t);
  layout.ends = (entriesEnd + 7) & ~std::uint64_t{7};
  layout.texts = layout.ends + (2 * header.entryCount + 1) * sizeof(std::uint64_t);
  layout.size = layout.texts + header.textBytes;
  return layout;
}

// The pieces of the body, in file order, with the padding between them.
std::vector<std::string_view> bodyOf(const Header& header, const BuiltTrie& trie,
                                     const EntryTexts& texts) {
  static constexpr char kPadding[8] = {};
  std::uint64_t entriesEnd =
      layoutOf(header)->entries + trie.entries.size() * sizeof(std::uint32_t);
  return {
      {reinterpret_cast<const char*>(trie.nodes.data()), trie.nodes.size() * sizeof(TrieNode)},
      {reinterpret_cast<const char*>(trie.entries.data()),
       trie.entries.size() * sizeof(std::uint32_t)},
      {kPadding, static_cast<std::size_t>(((entriesEnd + 7) & ~std::uint64_t{7}) - entriesEnd)},
      {reinterpret_cast<const char*>(texts.ends().data()),
       texts.ends().size() * sizeof(std::uint64_t)},
      {texts.view().bytes, static_cast<std::size_t>(texts.ends().back())},
  };
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// Makes `directory` and the directories above it that are missing.
bool makeDirectories(const std::string& directory) {
  for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    std::string part = directory.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

std::shared_ptr<const CompiledIndex> CompiledIndex::build(EntryTexts texts,
                                                          TableCoverage coverage) {
  std::shared_ptr<CompiledIndex> index(new CompiledIndex);
  index->coverage_ = coverage;
  index->builtTexts_ = std::move(texts);
  index->builtTrie_ = buildDoubleArray(index->builtTexts_.view());
  index->texts_ = index->builtTexts_.view();
  index->trie_ = DoubleArray(index->builtTrie_.nodes, index->builtTrie_.entries);
  return index;
}

std::shared_ptr<const CompiledIndex> CompiledIndex::open(const std::string& path) {
  return mapped(path, std::nullopt);
}

std::shared_ptr<const CompiledIndex> CompiledIndex::mapped(const std::string& path,
                                                           std::optional<ino_t> written) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::shared_ptr<const CompiledIndex> index = mapped(fd, written);
  ::close(fd);
  return index;
}

std::shared_ptr<const CompiledIndex> CompiledIndex::mapped(int fd, std::optional<ino_t> written) {
  struct stat info;
  void* mapping = MAP_FAILED;
  std::size_t size = 0;
  bool ours = false;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uint64_t>(info.st_size) >= sizeof(Header)) {
    size = static_cast<std::size_t>(info.st_size);
    ours = written == info.st_ino;
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    if (!ours) flags |= MAP_POPULATE;  // every page is about to be read for the check
#endif
    mapping = ::mmap(nullptr, size, PROT_READ, flags, fd, 0);
  }
  if (mapping == MAP_FAILED) return nullptr;
  std::shared_ptr<CompiledIndex> index(new CompiledIndex);
  index->mapping_ = mapping;
  index->mappingSize_ = size;

  const char* bytes = static_cast<const char*>(mapping);
  Header header;
  std::memcpy(&header, bytes, sizeof header);
  std::optional<Layout> layout = layoutOf(header);
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.byteOrder != kByteOrder ||
      header.headerSize != sizeof(Header) || !layout || layout->size != size)
    return nullptr;
  // The file this run has just written holds what it wrote; any other is checked whole.
  if (!ours) {
    ContentHash body;
    body.update({bytes + sizeof(Header), size - sizeof(Header)});
    if (body.digest() != header.bodyHash) return nullptr;
  }
  const auto* ends = reinterpret_cast<const std::uint64_t*>(bytes + layout->ends);
  if (ends[0] != 0 || ends[2 * header.entryCount] != header.textBytes) return nullptr;

  index->coverage_ = {header.tableBytes, header.tableHash};
  index->texts_ = {bytes + layout->texts, ends, static_cast<std::size_t>(header.entryCount)};
  index->trie_ = DoubleArray(
      {reinterpret_cast<const TrieNode*>(bytes + sizeof(Header)), header.nodeCount},
      {reinterpret_cast<const std::uint32_t*>(bytes + layout->entries), header.nodeCount});
  return index;
}

CompiledIndex::~CompiledIndex() {
  if (mapping_) ::munmap(mapping_, mappingSize_);
}

bool CompiledIndex::writeTo(int fd) const {
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.byteOrder = kByteOrder;
  header.headerSize = sizeof(Header);
  header.tableBytes = coverage_.bytes;
  header.tableHash = coverage_.hash;
  header.entryCount = builtTexts_.count();
  header.nodeCount = builtTrie_.nodes.size();
  header.textBytes = builtTexts_.ends().back();
  std::vector<std::string_view> body = bodyOf(header, builtTrie_, builtTexts_);
  ContentHash hash;
  for (std::string_view piece : body) hash.update(piece);
  header.bodyHash = hash.digest();
  bool written = writeAll(fd, {reinterpret_cast<const char*>(&header), sizeof header});
  for (std::string_view piece : body) written = written && writeAll(fd, piece);
  return written;
}

std::shared_ptr<const CompiledIndex> CompiledIndex::save(const std::string& path) const {
  if (mapping_) return nullptr;  // a mapped index is a file already
  std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && !makeDirectories(path.substr(0, slash))) return nullptr;
  std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  bool written = writeTo(fd);
  struct stat info;
  written = ::fstat(fd, &info) == 0 && written;
  written = ::close(fd) == 0 && written;
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return mapped(path, info.st_ino);
  ::unlink(temporary.c_str());
  return nullptr;
}

std::shared_ptr<const CompiledIndex> CompiledIndex::spill(const std::string& directory) const {
  if (mapping_) return nullptr;
  int fd = -1;
#ifdef O_TMPFILE
  fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  if (fd < 0) {
    std::string name = directory + "/vx-index-XXXXXX";
    fd = ::mkstemp(name.data());
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd < 0) return nullptr;
  struct stat info;
  std::shared_ptr<const CompiledIndex> index;
  if (writeTo(fd) && ::fstat(fd, &info) == 0) index = mapped(fd, info.st_ino);
  ::close(fd);
  return index;
}

std::string indexFileFor(const std::string& directory, int tableFd) {
  std::string identity;
#ifdef __linux__
  char target[4096];
  std::string link = "/proc/self/fd/" + std::to_string(tableFd);
  ssize_t length = ::readlink(link.c_str(), target, sizeof target);
  if (length > 0 && target[0] == '/') identity.assign(target, static_cast<std::size_t>(length));
#endif
  if (identity.empty()) {
    struct stat info;
    if (::fstat(tableFd, &info) == 0)
      identity = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  }
  ContentHash hash;
  hash.update(identity);
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.idx", static_cast<unsigned long long>(hash.digest()));
  return directory + "/" + name;
}

}  // namespace vx
