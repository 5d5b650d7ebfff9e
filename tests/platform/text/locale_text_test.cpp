#include "platform/text/locale_text.h"

#include <gtest/gtest.h>

#include "state/big5_literal.h"

namespace vx {
namespace {

// The test runs in the C locale, whose charset holds no Chinese: UTF-8 stands in for it.
TEST(LocaleTextTest, NamesComeBackByteForByte) {
  LocaleText text;
  for (const std::string name :
       {"/tmp/學生", "/tmp/简体目录/café", "caf\xE9.txt", "简\xE9", "€£¥ é ü 😀"})
    EXPECT_EQ(text.fromBig5(text.toBig5(name)), name) << name;
  EXPECT_EQ(text.toBig5("/tmp/學生"), big5("/tmp/學生"));
}

TEST(LocaleTextTest, TheTerminalsCodesMeanTheSameCharactersInNames) {
  auto terminal = Charset::open("UTF-8");
  LocaleText text(terminal->foreignCharacters());
  Big5Text typed = terminal->toBig5("cd 简体/caf\xE9");
  EXPECT_EQ(text.fromBig5(typed), "cd 简体/caf\xE9");
  EXPECT_EQ(text.toBig5("简体/caf\xE9"), typed.substr(3));
}

}  // namespace
}  // namespace vx
