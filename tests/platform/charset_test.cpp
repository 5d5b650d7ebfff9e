/*
 * Checks the conversion between a charset and the program's Big5 text, above all for characters
 * Big5 lacks. Such a character, or a stray byte, gets a two-byte code from a table of foreign
 * characters, and the way back looks the code up there. Charsets opened with the same table can
 * read each other's codes.
 */
#include "platform/charset.h"

#include <gtest/gtest.h>

#include "state/big5_literal.h"
#include "support/big5_bytes.h"

namespace vx {
namespace {

TEST(CharsetTest, OnlyCharsetsThatHoldChineseCanShowIt) {
  for (const char* name : {"UTF-8", "BIG5", "CP950", "GB18030"})
    EXPECT_TRUE(Charset::open(name)->canShowChinese()) << name;
  for (const char* name : {"ISO-8859-1", "ANSI_X3.4-1968"})
    EXPECT_FALSE(Charset::open(name)->canShowChinese()) << name;
  EXPECT_FALSE(Charset::open("NO-SUCH-CHARSET"));
}

TEST(CharsetTest, WhatBig5CannotHoldIsCarriedAndComesBackAsItCame) {
  auto utf8 = Charset::open("UTF-8");
  const std::string typed = "你😀好\xFF简!\xE4";  // a stray byte, and a character cut off
  int refused = 0;
  Big5Text inside = utf8->toBig5(typed, &refused);
  EXPECT_EQ(refused, 0);
  // Six two-byte units and the one-byte "!" make 13. The carried ones start at 2 (😀), 6 (the byte
  // FF), 8 (简) and 11 (the cut-off E4).
  ASSERT_EQ(inside.size(), 13u);
  EXPECT_EQ(inside.substr(0, 2), big5("你"));
  EXPECT_EQ(inside.substr(4, 2), big5("好"));
  EXPECT_EQ(inside.substr(10, 1), "!");
  for (std::size_t code : {2, 6, 8, 11}) EXPECT_TRUE(isUserDefinedLead(inside[code])) << code;
  EXPECT_EQ(utf8->textFromBig5(inside.bytes()), typed);
  EXPECT_EQ(utf8->toBig5("😀"), inside.substr(2, 2));
}

TEST(CharsetTest, TheCharsetsOfARunShareOneTable) {
  auto utf8 = Charset::open("UTF-8");
  auto gb = Charset::open("GB18030", utf8->foreignCharacters());
  EXPECT_EQ(gb->toBig5("\xC4\xE3"), big5("你"));
  Big5Text simplified = gb->toBig5("\xBC\xF2");  // 简
  // The code was given out through gb; utf8 must find that one and not take a new one.
  EXPECT_EQ(utf8->toBig5("简"), simplified);
  EXPECT_EQ(utf8->textFromBig5(simplified.bytes()), "简");
  // A charset that lacks the character cannot write the text.
  EXPECT_EQ(Charset::open("BIG5", utf8->foreignCharacters())->textFromBig5(simplified.bytes()),
            std::nullopt);
}

TEST(CharsetTest, WhenTheCodesRunOutACharacterIsLeftOutAndCounted) {
  auto utf8 = Charset::open("UTF-8");
  // Uses up every code. Counting up from 0x20000 never meets 😀, which is U+1F600, so it has no
  // code yet when the table is full.
  for (char32_t original = 0x20000; utf8->foreignCharacters()->codeFor(original); ++original) {
  }
  int refused = 0;
  EXPECT_EQ(utf8->toBig5("a😀b", &refused), "ab");
  EXPECT_EQ(refused, 1);
}

}  // namespace
}  // namespace vx
