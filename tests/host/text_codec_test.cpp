#include "host/text_codec.h"

#include <gtest/gtest.h>

namespace vx::host {
namespace {

// Both systems' conversions agree with iconv's BIG5: Big5's user-defined areas, where the program
// keeps characters of its own, are no characters, and nothing is taken for a near one.
TEST(TextCodecTest, Big5WithoutItsUserDefinedAreasAndWithoutNearCharacters) {
  Codec toUtf8 = openCodec("UTF-8", "BIG5");
  Codec toBig5 = openCodec("BIG5", "UTF-8");
  ASSERT_TRUE(toUtf8 && toBig5);
  EXPECT_EQ(convertWith(toUtf8, "\xA4\xA4"), "中");
  EXPECT_EQ(convertWith(toBig5, "中文"), "\xA4\xA4\xA4\xE5");
  EXPECT_EQ(convertWith(toUtf8, "\xFA\x40"), std::nullopt);  // a user-defined pair
  EXPECT_EQ(convertWith(toUtf8, "\x81\xA1"), std::nullopt);
  EXPECT_EQ(convertWith(toBig5, "\xEE\x80\x80"), std::nullopt);  // U+E000, private use
  EXPECT_EQ(convertWith(toBig5, "caf\xC3\xA9"), std::nullopt);   // é, not e
  EXPECT_EQ(convertWith(toUtf8, "ok"), "ok");
}

TEST(TextCodecTest, TheStartOfATextStopsAtABadByteACutCharacterOrTheRoom) {
  Codec toUtf8 = openCodec("UTF-8", "BIG5");
  ConvertedStart cut = convertStart(toUtf8, "a\xA4\xA4\xA4", 16);
  EXPECT_EQ(cut.out, "a中");
  EXPECT_EQ(cut.taken, 3u);
  EXPECT_TRUE(cut.stopped);
  EXPECT_TRUE(cut.cutOff);
  ConvertedStart bad = convertStart(toUtf8, "a\xFA\x40z", 16);
  EXPECT_EQ(bad.out, "a");
  EXPECT_EQ(bad.taken, 1u);
  EXPECT_TRUE(bad.stopped);
  EXPECT_FALSE(bad.cutOff);
  ConvertedStart full = convertStart(toUtf8, "\xA4\xA4\xA4\xE5", 4);
  EXPECT_EQ(full.out, "中");
  EXPECT_EQ(full.taken, 2u);
  EXPECT_TRUE(full.stopped);
  ConvertedStart all = convertStart(toUtf8, "ab", 16);
  EXPECT_EQ(all.out, "ab");
  EXPECT_FALSE(all.stopped);
}

TEST(TextCodecTest, CodePointsAsUtf32AndNamesNobodyKnows) {
  Codec toUtf32 = openCodec("UTF-32LE", "UTF-8");
  ASSERT_TRUE(toUtf32);
  EXPECT_EQ(convertWith(toUtf32, "中\xF0\xA0\x80\x80"),
            std::string("\x2D\x4E\x00\x00\x00\x00\x02\x00", 8));
  EXPECT_EQ(convertWith(openCodec("UTF-8", "UTF-32LE"), std::string("\x2D\x4E\x00\x00", 4)), "中");
  EXPECT_EQ(openCodec("UTF-8", "NO-SUCH-CHARSET"), nullptr);
}

}  // namespace
}  // namespace vx::host
