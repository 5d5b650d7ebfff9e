#include "runtime/text_array.h"

#include <gtest/gtest.h>

#include "state/errors.h"

namespace vx {
namespace {

ErrorCode errorOf(void (*action)(TextArray&), TextArray& array) {
  try {
    action(array);
  } catch (const RunError& error) {
    return error.code;
  }
  return ErrorCode::Overflow;
}

TEST(TextArrayTest, CreatedErasedAndCreatedAgain) {
  TextArray array;
  createTextArray(array, 2);
  EXPECT_EQ(array, TextArray(3));
  EXPECT_EQ(errorOf([](TextArray& a) { createTextArray(a, 5); }, array),
            ErrorCode::DuplicateDefinition);
  eraseTextArray(array);
  eraseTextArray(array);  // erasing what does not exist does nothing
  createTextArray(array, 0);
  EXPECT_EQ(array.size(), 1u);
}

TEST(TextArrayTest, BoundsAreChecked) {
  TextArray array;
  EXPECT_EQ(errorOf([](TextArray& a) { createTextArray(a, -1); }, array),
            ErrorCode::SubscriptOutOfRange);
  createTextArray(array, 70000);  // past what a 16-bit index could reach
  elementOf(array, 70000) = "last";
  EXPECT_EQ(array.back(), "last");
  EXPECT_EQ(errorOf([](TextArray& a) { elementOf(a, 70001); }, array),
            ErrorCode::SubscriptOutOfRange);
  EXPECT_EQ(errorOf([](TextArray& a) { elementOf(a, -1); }, array), ErrorCode::SubscriptOutOfRange);
}

}  // namespace
}  // namespace vx
