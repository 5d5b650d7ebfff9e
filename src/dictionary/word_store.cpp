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

Big5Text WordStore::indexedText(std::size_t k, bool value) const {
  RecordPlace place = index_->recordPlace(k);
  std::string text;
  if (value && place.keyLength() != 0) {
    readFieldAt(indexedBytes_, place.start() + place.keyLength() + 1, text);
    return Big5Text(std::move(text));
  }
  std::size_t next = readFieldAt(indexedBytes_, place.start(), text);
  if (value) {
    text.clear();
    readFieldAt(indexedBytes_, next, text);
  }
  return Big5Text(std::move(text));
}

std::string_view WordStore::keyOf(std::uint32_t entry, std::string& scratch) const {
  if (entry == 0 || entry > indexed()) return {};
  std::string_view data = indexedBytes_;
  RecordPlace place = index_->recordPlace(entry - 1);
  std::uint64_t length = place.keyLength();
  if (length != 0 && place.start() <= data.size() && length <= data.size() - place.start())
    return data.substr(static_cast<std::size_t>(place.start()), static_cast<std::size_t>(length));
  scratch.clear();
  readFieldAt(data, place.start(), scratch);
  return scratch;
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
  tailTrie_ = TailTrie();
  tailIndexed_ = 0;
  indexTail();
}

}  // namespace vx
