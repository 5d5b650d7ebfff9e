#include "dictionary/entry_texts.h"

namespace vx {

void EntryTexts::truncate(std::size_t count) {
  if (count >= this->count()) return;
  ends_.resize(2 * count + 1);
  bytes_.resize(ends_.back());
}

EntryTexts EntryTexts::split(std::size_t from) {
  EntryTexts rest;
  if (from >= count()) return rest;
  std::uint64_t start = ends_[2 * from];
  rest.bytes_.assign(bytes_, start);
  for (std::size_t at = 2 * from + 1; at < ends_.size(); ++at)
    rest.ends_.push_back(ends_[at] - start);
  truncate(from);
  return rest;
}

}  // namespace vx
