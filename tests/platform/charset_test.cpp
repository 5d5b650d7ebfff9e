#include "platform/charset.h"

#include <gtest/gtest.h>

#include "state/big5_literal.h"

namespace vx {
namespace {

TEST(CharsetTest, OnlyCharsetsThatHoldChineseCanShowIt) {
  for (const char* name : {"UTF-8", "BIG5", "CP950", "GB18030"})
    EXPECT_TRUE(Charset::open(name)->canShowChinese()) << name;
  for (const char* name : {"ISO-8859-1", "ANSI_X3.4-1968"})
    EXPECT_FALSE(Charset::open(name)->canShowChinese()) << name;
  EXPECT_FALSE(Charset::open("NO-SUCH-CHARSET"));
}

TEST(CharsetTest, TypedTextBig5CannotHoldIsRefusedCharacterByCharacter) {
  auto utf8 = Charset::open("UTF-8");
  int refused = 0;
  EXPECT_EQ(utf8->toBig5("你😀好\xFF!", &refused), big5("你好!"));
  EXPECT_EQ(refused, 2);
  auto gb = Charset::open("GB18030");
  EXPECT_EQ(gb->toBig5("\xC4\xE3"), big5("你"));
}

}  // namespace
}  // namespace vx
