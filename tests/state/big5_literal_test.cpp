#include "state/big5_literal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/big5_bytes.h"

namespace vx {
namespace {

const Big5Literal kSample = "你好"_big5;

TEST(Big5LiteralTest, EveryTextOfTheProgramHasABig5Form) {
  EXPECT_NO_THROW(convertLiterals());
  EXPECT_EQ(kSample.text(), "\xA7\x41\xA6\x6E");
}

// A literal written inside a function is listed before main as one at namespace scope is, so the
// start-up pass converts it too; the handle the function returns stays good after it returns.
TEST(Big5LiteralTest, ALiteralInsideAFunctionIsListedBeforeTheFunctionRuns) {
  std::vector<std::string_view> listed = literalTexts();
  EXPECT_NE(std::find(listed.begin(), listed.end(), "只在函式裡"), listed.end());
  auto inside = [] { return "只在函式裡"_big5; };
  Big5Literal kept = inside();
  EXPECT_EQ(kept.text(), big5("只在函式裡"));
  EXPECT_EQ(&kept.text(), &inside().text());  // one text, one entry
}

}  // namespace
}  // namespace vx
