/*
 * Treats an empty vector as an array that does not exist, so an existing one must be erased before
 * it is created again.
 */
#include "runtime/text_array.h"

#include "state/errors.h"

namespace vx {

void createTextArray(TextArray& array, long long upperBound) {
  if (!array.empty()) raiseError(ErrorCode::DuplicateDefinition);
  if (upperBound < 0) raiseError(ErrorCode::SubscriptOutOfRange);
  array.assign(static_cast<std::size_t>(upperBound) + 1, Big5Text{});
}

// The swap also releases the storage, which clear() would keep.
void eraseTextArray(TextArray& array) { TextArray().swap(array); }

Big5Text& elementOf(TextArray& array, long long index) {
  if (index < 0 || static_cast<unsigned long long>(index) >= array.size())
    raiseError(ErrorCode::SubscriptOutOfRange);
  return array[static_cast<std::size_t>(index)];
}

}  // namespace vx
