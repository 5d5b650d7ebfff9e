/*
 * Text arrays are created with an upper bound, filled by index and erased, and misuse must raise
 * the program's own error codes. An array without elements counts as not created, so it can be
 * created again after erasing.
 */
#include "runtime/text_array.h"

#include <gtest/gtest.h>

#include "state/errors.h"
#include "support/big5_bytes.h"
#include "support/raised_error.h"

namespace vx {
namespace {

using testing::errorOf;

TEST(TextArrayTest, CreatedErasedAndCreatedAgain) {
  TextArray array;
  createTextArray(array, 2);
  // The bound is the highest index, so 2 gives the three elements 0 to 2.
  EXPECT_EQ(array, TextArray(3));
  EXPECT_EQ(errorOf([&] { createTextArray(array, 5); }), ErrorCode::DuplicateDefinition);
  eraseTextArray(array);
  eraseTextArray(array);  // erasing what does not exist does nothing
  createTextArray(array, 0);
  EXPECT_EQ(array.size(), 1u);
}

TEST(TextArrayTest, BoundsAreChecked) {
  TextArray array;
  EXPECT_EQ(errorOf([&] { createTextArray(array, -1); }), ErrorCode::SubscriptOutOfRange);
  createTextArray(array, 70000);  // past what a 16-bit index could reach
  // elementOf gives access to the stored element itself, so assigning to it changes the array.
  elementOf(array, 70000) = "last"_bytes;
  EXPECT_EQ(array.back(), "last");
  EXPECT_EQ(errorOf([&] { elementOf(array, 70001); }), ErrorCode::SubscriptOutOfRange);
  EXPECT_EQ(errorOf([&] { elementOf(array, -1); }), ErrorCode::SubscriptOutOfRange);
}

}  // namespace
}  // namespace vx
