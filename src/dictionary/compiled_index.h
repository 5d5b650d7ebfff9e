#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/double_array.h"
#include "host/file.h"
#include "host/file_map.h"
#include "host/file_stamp.h"

namespace vx {

// A compiled index file: this header, then the trie's units, where each record lies in the
// table (the blocks' starts, then a word for each record), and the table's path.
struct IndexHeader {
  char magic[8];
  std::uint64_t format;  // changes with the code that reads the table or lays out the index
  std::uint32_t byteOrder;
  std::uint32_t headerSize;
  host::FileStamp table;  // the table file the index was built from
  // The table's times show every change made to it after the index was built; where they do
  // not, its bytes are hashed at the next start.
  std::uint64_t timesTell;
  std::uint64_t coveredBytes;  // the records of the table's first bytes are the entries
  std::uint64_t coveredHash;
  std::uint64_t entryCount;
  std::uint64_t unitCount;
  std::uint64_t pathBytes;
};

// Where each part of an index file lies, from the start of the file.
struct IndexLayout {
  std::uint64_t units;
  std::uint64_t blocks;
  std::uint64_t records;
  std::uint64_t path;
  std::uint64_t size;
};

// What the name of a file an index is being written to adds to the index's name, before the
// six letters or digits that make it its own.
inline constexpr std::string_view kIndexBeingWritten = ".writing.";
// And what the name of an index moved aside for a new one adds, while runs still map it.
inline constexpr std::string_view kIndexMovedAside = ".aside.";

// Nothing when the header's counts cannot be those of a file.
std::optional<IndexLayout> layoutOf(const IndexHeader& header);

// The format of the index files this build writes.
std::uint64_t indexFormat();

// Where a record lies in the table: the byte its key field starts at, and whether the table
// holds the key byte for byte from there up to the comma that ends it (else the field is read
// to find the key and where the value starts).
struct RecordPlace {
  static constexpr int kStartBits = 48;
  static constexpr std::uint64_t kStartMask = (std::uint64_t{1} << kStartBits) - 1;
  static constexpr std::uint64_t kKeyWhole = std::uint64_t{1} << 63;

  std::uint64_t bits;

  static RecordPlace of(std::uint64_t start, bool keyWhole) {
    return {(start & kStartMask) | (keyWhole ? kKeyWhole : 0)};
  }
  std::uint64_t start() const { return bits & kStartMask; }
  bool keyWhole() const { return (bits & kKeyWhole) != 0; }
};

// An index file keeps the start of every 64th record (a block's first), and for each record a
// word: the distance of its start from its block's, and in the top bit whether its key is whole.
inline constexpr std::size_t kRecordsPerBlock = 64;
inline constexpr std::uint32_t kWholeKeyBit = 0x80000000u;
inline constexpr std::uint32_t kDistanceBits = 0x7FFFFFFFu;
inline std::uint64_t blocksFor(std::uint64_t records) {
  return (records + kRecordsPerBlock - 1) / kRecordsPerBlock;
}

// What the table was when its index was built.
struct IndexedTable {
  std::string path;
  host::FileStamp stamp;
  bool timesTell = false;
  std::uint64_t coveredBytes = 0;
  std::uint64_t coveredHash = 0;
};

// The index of a table's first records: the trie of their keys and where each record starts in
// the table, built in memory or mapped from a compiled index file, whose pages then belong to the
// file and not to the run.
class CompiledIndex {
 public:
  static std::shared_ptr<const CompiledIndex> build(BuiltTrie trie,
                                                    std::vector<RecordPlace> records,
                                                    const IndexedTable& table);
  // The index the file at `path` holds, for a table of `tableSize` bytes: nothing when the file
  // is missing, no regular file, of another format, or of another size than its header says.
  // Only the header is read here; every offset is checked when it is used.
  static std::shared_ptr<const CompiledIndex> open(const std::string& path,
                                                   std::uint64_t tableSize);
  CompiledIndex(const CompiledIndex&) = delete;
  CompiledIndex& operator=(const CompiledIndex&) = delete;

  // Writes the index to a new file beside `path` and renames it into place, then maps it from
  // there; nothing when it cannot be written, which leaves `path` as it was. A file mapped by
  // any run is never written again.
  std::shared_ptr<const CompiledIndex> save(const std::string& path) const;
  // The same index for the table file as it now stands, saved under `path`.
  std::shared_ptr<const CompiledIndex> restamped(const host::FileStamp& table, bool timesTell,
                                                 const std::string& path) const;
  // Writes the index to a file of no name in `directory`, gone with the run, and maps it from
  // there: its pages then belong to the file and not to the run. Nothing when it cannot be written.
  std::shared_ptr<const CompiledIndex> spill(const std::string& directory) const;

  const IndexHeader& header() const { return header_; }
  std::size_t count() const { return records_.size(); }
  // Where the record of entry k + 1 starts in the table; checked against the table when read.
  RecordPlace recordPlace(std::size_t k) const {
    std::uint32_t word = records_[k];
    return RecordPlace::of(blocks_[k / kRecordsPerBlock] + (word & kDistanceBits),
                           (word & kWholeKeyBit) != 0);
  }
  const DoubleArray& trie() const { return trie_; }
  std::string_view tablePath() const { return path_; }

 private:
  CompiledIndex() = default;
  static std::shared_ptr<const CompiledIndex> mapped(const host::File& file,
                                                     std::uint64_t tableSize);
  bool writeTo(host::File& file, const IndexHeader& header) const;
  std::shared_ptr<const CompiledIndex> savedAs(const IndexHeader& header,
                                               const std::string& path) const;

  IndexHeader header_{};
  std::span<const TrieUnit> units_;
  std::span<const std::uint64_t> blocks_;
  std::span<const std::uint32_t> records_;
  std::string_view path_;
  DoubleArray trie_;
  // Where the arrays live: the index built in memory, or the mapped file.
  BuiltTrie builtTrie_;
  std::vector<std::uint64_t> builtBlocks_;
  std::vector<std::uint32_t> builtRecords_;
  std::string builtPath_;
  std::optional<host::MappedFile> mapping_;
};

}  // namespace vx
