/*
 * Cuts entries off the end: keeping 2 leaves 5 offsets.
 */
#include "dictionary/entry_texts.h"

namespace vx {

void EntryTexts::truncate(std::size_t count) {
  if (count >= this->count()) return;
  ends_.resize(2 * count + 1);
  bytes_.resize(ends_.back());
}

}  // namespace vx
