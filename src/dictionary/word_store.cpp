#include "dictionary/word_store.h"

#include <algorithm>
#include <string>

#include "runtime/files/field_reader.h"

namespace vx {

namespace {

// Reads the field of `data` that starts at `at` into `out`: where the next field starts, or the
// end of the data where no field starts there.
std::size_t readFieldAt(std::string_view data, std::uint64_t at, std::string& out) {
  std::size_t from = static_cast<std::size_t>(std::min<std::uint64_t>(at, data.size()));
  while (from < data.size() && data[from] == ' ') ++from;
  if (from == data.size()) return from;
  return scanField(data, from, out).next;
}

}  // namespace

WordStore::WordStore(std::shared_ptr<const CompiledIndex> index,
                     std::shared_ptr<const TableBytes> table)
    : index_(std::move(index)), table_(std::move(table)), indexedBytes_(indexedBytes()) {}

Big5Text WordStore::key(std::size_t entry) const {
  if (entry == 0 || entry > count()) return {};
  // With 100 indexed entries, entry 100 is the index's record 99 and entry 101 is the tail's text
  // 0.
  if (entry <= indexed()) return indexedText(entry - 1, false);
  return Big5Text(tail_.view().key(entry - indexed() - 1));
}

Big5Text WordStore::value(std::size_t entry) const {
  if (entry == 0 || entry > count()) return {};
  if (entry <= indexed()) return indexedText(entry - 1, true);
  return Big5Text(tail_.view().value(entry - indexed() - 1));
}

std::string_view WordStore::indexedBytes() const {
  return table_->bytes().substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(
                                       index_->header().coveredBytes, table_->bytes().size())));
}

std::optional<std::string_view> WordStore::wholeKeyAt(RecordPlace place) const {
  if (!place.keyWhole() || place.start() >= indexedBytes_.size()) return std::nullopt;
  std::string_view rest = indexedBytes_.substr(static_cast<std::size_t>(place.start()));
  // Keys are short: a loop finds the comma sooner than a call would.
  std::size_t most = std::min(rest.size(), kMaxTextLength + 1);
  for (std::size_t at = 0; at < most; ++at)
    if (rest[at] == ',') return rest.substr(0, at);
  return std::nullopt;
}

Big5Text WordStore::indexedText(std::size_t k, bool value) const {
  RecordPlace place = index_->recordPlace(k);
  std::string text;
  if (std::optional<std::string_view> key; value && (key = wholeKeyAt(place))) {
    readFieldAt(indexedBytes_, place.start() + key->size() + 1, text);
    return Big5Text(std::move(text));
  }
  std::size_t next = readFieldAt(indexedBytes_, place.start(), text);
  if (value) {
    text.clear();
    readFieldAt(indexedBytes_, next, text);
  }
  return Big5Text(std::move(text));
}

std::size_t WordStore::lengthAt(std::uint32_t entry, std::string_view text, std::size_t at,
                                std::size_t walked) const {
  if (entry == 0 || entry > indexed()) return 0;
  RecordPlace place = index_->recordPlace(entry - 1);
  if (!place.keyWhole()) {
    std::string key;
    readFieldAt(indexedBytes_, place.start(), key);
    return lengthOfKeyAt(key, text, at, walked);
  }
  // The key is the table's bytes up to the comma, its first `walked` those the walk matched:
  // compared as they are found, it needs no search for its end first.
  if (place.start() >= indexedBytes_.size()) return 0;
  std::string_view rest = indexedBytes_.substr(static_cast<std::size_t>(place.start()));
  std::size_t most = std::min(rest.size(), kMaxTextLength + 1);
  for (std::size_t i = walked; i < most; ++i) {
    if (rest[i] == ',') return i;
    if (at + i >= text.size() || text[at + i] != rest[i]) return 0;
  }
  return 0;
}

KeyMatch WordStore::longestAt(std::string_view text, std::size_t at) const {
  KeyMatch best = index_->trie().longestAt(text, at, *this);
  // A tail entry comes after every indexed one, so it wins among equal keys.
  KeyMatch late = tailTrie_.longestAt(text, at);
  return late.length != 0 && late.length >= best.length ? late : best;
}

void WordStore::indexTail() {
  TextsView texts = tail_.view();
  for (; tailIndexed_ < texts.count; ++tailIndexed_)
    tailTrie_.add(texts.key(tailIndexed_),
                  static_cast<std::uint32_t>(indexed() + tailIndexed_ + 1));
}

void WordStore::keepFirst(std::size_t count) {
  if (count >= this->count()) return;
  tail_.truncate(count - indexed());
  // The trie cannot drop keys, so it is rebuilt from the kept texts; tailIndexed_ must return to 0
  // or indexTail would skip them.
  tailTrie_ = TailTrie();
  tailIndexed_ = 0;
  indexTail();
}

}  // namespace vx
