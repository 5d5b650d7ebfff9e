#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/file.h"

namespace vx {

// The directory that keeps compiled index files between runs, one for each table file. It is
// used only when the user owns it and nobody else can write it: whoever can write there could
// plant an index, or a link that the next index would be written through.
class IndexCache {
 public:
  // The most the indexes of the cache may take together; the newest ones stay.
  static constexpr std::uint64_t kBound = std::uint64_t{256} << 20;

  // The cache at `directory`, made 0700 with the directories missing above it when `make`;
  // nothing when it is missing and not made, or when others could write it.
  static std::optional<IndexCache> at(const std::string& directory, bool make);

  // Where the index of the table file at `tablePath` is kept.
  std::string indexFileFor(const std::string& tablePath) const;
  // Removes the files that runs which died while writing an index left, the indexes of tables
  // that are gone or of another format, and then the oldest indexes while they take more than
  // `bound` bytes; never `kept`.
  void clean(const std::string& kept, std::uint64_t bound = kBound) const;

 private:
  explicit IndexCache(std::string directory) : directory_(std::move(directory)) {}
  std::string directory_;
};

// The path of the open table file, as the system names it; its device and inode where the system
// cannot name it.
std::string tablePathOf(const host::File& file);

}  // namespace vx
