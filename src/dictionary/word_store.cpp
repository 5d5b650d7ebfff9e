#include "dictionary/word_store.h"

namespace vx {

WordStore::WordStore(std::shared_ptr<const CompiledIndex> index) : index_(std::move(index)) {}

std::string_view WordStore::key(std::size_t entry) const {
  if (entry == 0 || entry > count()) return {};
  if (entry <= indexed()) return index_->texts().key(entry - 1);
  return tail_.view().key(entry - indexed() - 1);
}

std::string_view WordStore::value(std::size_t entry) const {
  if (entry == 0 || entry > count()) return {};
  if (entry <= indexed()) return index_->texts().value(entry - 1);
  return tail_.view().value(entry - indexed() - 1);
}

KeyMatch WordStore::longestAt(std::string_view text, std::size_t at) const {
  KeyMatch best = index_->trie().longestAt(text, at);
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
