#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "dictionary/compiled_index.h"
#include "dictionary/content_hash.h"
#include "dictionary/double_array.h"
#include "dictionary/entry_texts.h"
#include "dictionary/table_bytes.h"
#include "dictionary/tail_trie.h"
#include "runtime/files/file_access.h"
#include "state/big5_text.h"

namespace vx {

// Where a store's entries were read from, so that a later load reads only what changed.
struct TableOrigin {
  host::FileStamp stamp;   // the table file as the last load left it
  bool timesTell = false;  // a change made to it since then shows in its times
  // The records before this byte of the file read the same whatever follows them: they end with
  // a comma or a full line end. Every entry up to `settledCount` comes from there.
  std::uint64_t settledEnd = 0;
  std::size_t settledCount = 0;
  ContentHash tailHash;  // of the bytes from the end of the indexed ones to settledEnd
  // The file as a teaching command found it when its append took the file's lock.
  std::optional<host::FileStamp> atAppend;
};

// The word table in memory: entries 1 to count(), the first ones from a compiled index, read from
// the table's bytes when they are used, and those read since from the table's tail, with a trie
// for each part.
class WordStore final : public LeafKeys {
 public:
  WordStore(std::shared_ptr<const CompiledIndex> index, std::shared_ptr<const TableBytes> table);

  std::size_t count() const { return indexed() + tail_.count(); }
  // Entry 0 and entry count() + 1 are empty, as are the elements around a loaded table.
  Big5Text key(std::size_t entry) const;
  Big5Text value(std::size_t entry) const;
  // The longest non-empty key at byte `at` of `text`, the latest entry among equal keys.
  KeyMatch longestAt(std::string_view text, std::size_t at) const;
  // Where an indexed entry's key stands in `text`, read from the table where its record lies.
  std::size_t lengthAt(std::uint32_t entry, std::string_view text, std::size_t at,
                       std::size_t walked) const override;

  // The entries after the indexed ones, added as count() + 1 onwards.
  EntryTexts& tail() { return tail_; }
  // Takes into the trie the tail's entries added since the last call.
  void indexTail();
  // Keeps the first `count` entries (never fewer than the indexed ones).
  void keepFirst(std::size_t count);

  std::size_t indexed() const { return index_->count(); }
  const CompiledIndex& index() const { return *index_; }
  // The same index as before, now mapped from the file it was written to.
  void useIndexFile(std::shared_ptr<const CompiledIndex> index) {
    index_ = std::move(index);
    indexedBytes_ = indexedBytes();
  }
  TableOrigin& origin() { return origin_; }

 private:
  // The bytes of the table the index covers.
  std::string_view indexedBytes() const;
  // The key of the record at `place`, where the table holds it whole there.
  std::optional<std::string_view> wholeKeyAt(RecordPlace place) const;
  // The texts of indexed entry k + 1, read from the table where its record lies.
  Big5Text indexedText(std::size_t k, bool value) const;

  std::shared_ptr<const CompiledIndex> index_;
  std::shared_ptr<const TableBytes> table_;
  std::string_view indexedBytes_;  // where each leaf's key is read
  EntryTexts tail_;
  TailTrie tailTrie_;
  std::size_t tailIndexed_ = 0;
  TableOrigin origin_;
};

}  // namespace vx
