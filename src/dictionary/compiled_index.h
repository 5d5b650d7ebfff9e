#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/double_array.h"
#include "dictionary/entry_texts.h"

namespace vx {

// The part of a table file an index was built from: its first `bytes` bytes and their hash.
struct TableCoverage {
  std::uint64_t bytes = 0;
  std::uint64_t hash = 0;
};

// The index of a table's first entries: their texts and the trie of their keys, built in memory
// or mapped from a compiled index file, whose pages then belong to the file and not to the run.
class CompiledIndex {
 public:
  // The index of entries 1 to texts.count(), the records of the part of the table `coverage` names.
  static std::shared_ptr<const CompiledIndex> build(EntryTexts texts, TableCoverage coverage);
  // The index an index file holds; nothing when the file is missing, cut short, damaged or not
  // an index file of this build.
  static std::shared_ptr<const CompiledIndex> open(const std::string& path);
  ~CompiledIndex();
  CompiledIndex(const CompiledIndex&) = delete;
  CompiledIndex& operator=(const CompiledIndex&) = delete;

  // Writes the index to `path` in one step, replacing what was there, and maps it from there;
  // nothing when it cannot be written, which leaves `path` as it was.
  std::shared_ptr<const CompiledIndex> save(const std::string& path) const;
  // Writes the index to a file of no name in `directory`, gone with the run, and maps it from
  // there: its pages then belong to the file and not to the run. Nothing when it cannot be written.
  std::shared_ptr<const CompiledIndex> spill(const std::string& directory) const;

  const TableCoverage& coverage() const { return coverage_; }
  const TextsView& texts() const { return texts_; }
  const DoubleArray& trie() const { return trie_; }

 private:
  CompiledIndex() = default;
  // The index file at `path`; one this run wrote as the inode `written` needs no check of its
  // body.
  static std::shared_ptr<const CompiledIndex> mapped(const std::string& path,
                                                     std::optional<ino_t> written);
  static std::shared_ptr<const CompiledIndex> mapped(int fd, std::optional<ino_t> written);
  bool writeTo(int fd) const;

  TableCoverage coverage_;
  TextsView texts_;
  DoubleArray trie_;
  // Where the arrays live: the index built in memory, or the mapped file.
  EntryTexts builtTexts_;
  BuiltTrie builtTrie_;
  void* mapping_ = nullptr;
  std::size_t mappingSize_ = 0;
};

// Where the compiled index of the table open on `tableFd` is kept in `directory`: one file per
// table file, named after the table's path.
std::string indexFileFor(const std::string& directory, int tableFd);

}  // namespace vx
