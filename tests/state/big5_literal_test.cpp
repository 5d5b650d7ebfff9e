#include "state/big5_literal.h"

#include <gtest/gtest.h>

#include "support/big5_bytes.h"

namespace vx {
namespace {

const Big5Literal kSample = "你好"_big5;

TEST(Big5LiteralTest, EveryTextOfTheProgramHasABig5Form) {
  EXPECT_EQ(convertLiterals(), std::nullopt);
  EXPECT_EQ(kSample.text(), "\xA7\x41\xA6\x6E");
}

}  // namespace
}  // namespace vx
