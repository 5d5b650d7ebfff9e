#include "platform/text/foreign_characters.h"

#include <gtest/gtest.h>

#include <set>

#include "host/text_codec.h"

namespace vx {
namespace {

// Every code the run can hand out, in the order it hands them out.
std::vector<Big5Text> allCodes(ForeignCharacters& table) {
  std::vector<Big5Text> codes;
  for (char32_t original = 0x20000; auto code = table.codeFor(original); ++original)
    codes.push_back(*code);
  return codes;
}

TEST(ForeignCharactersTest, ACharacterKeepsTheCodeItGotFirst) {
  ForeignCharacters table;
  Big5Text smile = *table.codeFor(U'😀');
  Big5Text latin1 = *table.codeFor(ForeignCharacters::rawByte(0xE9));
  EXPECT_NE(smile, latin1);
  EXPECT_EQ(table.codeFor(U'😀'), smile);
  EXPECT_EQ(table.originalOf(smile.bytes()), U'😀');
  EXPECT_EQ(ForeignCharacters::rawByteOf(*table.originalOf(latin1.bytes())), 0xE9);
  EXPECT_EQ(ForeignCharacters::rawByteOf(U'é'), std::nullopt);
  // Texts that are no code of this run.
  for (const char* text : {"\xA4\xA4", "\x81\x40", "\x81\xA3", "\x81", "a"})
    EXPECT_EQ(table.originalOf(text), std::nullopt) << text;
}

// No byte of a code is ASCII, so no code can form a letter, a digit, "||", "[", "]" or "\\"
// with its neighbours. Nor does Big5 read a standard character in a code, in its second byte with
// whatever follows, or in its first byte with whatever precedes it: a phrase or a key can match
// only whole texts around a carried character.
TEST(ForeignCharactersTest, NoByteScanReadsACharacterIntoACode) {
  ForeignCharacters table;
  std::vector<Big5Text> codes = allCodes(table);
  ASSERT_EQ(codes.size(), ForeignCharacters::kCodes);
  EXPECT_EQ(std::set<Big5Text>(codes.begin(), codes.end()).size(), codes.size());
  host::Codec big5 = host::openCodec("UTF-8", "BIG5");
  std::set<unsigned char> firsts, seconds;
  for (const Big5Text& code : codes) {
    ASSERT_EQ(code.size(), 2u);
    EXPECT_FALSE(host::convertWith(big5, code.bytes())) << +code[0] << " " << +code[1];
    firsts.insert(static_cast<unsigned char>(code[0]));
    seconds.insert(static_cast<unsigned char>(code[1]));
  }
  for (int neighbour = 0; neighbour < 256; ++neighbour) {
    auto other = static_cast<char>(neighbour);
    for (unsigned char first : firsts) {
      ASSERT_GE(first, 0x81);
      EXPECT_FALSE(host::convertWith(big5, std::string{other, static_cast<char>(first)}))
          << neighbour << " before " << +first;
    }
    for (unsigned char second : seconds) {
      ASSERT_GE(second, 0x81);
      EXPECT_FALSE(host::convertWith(big5, std::string{static_cast<char>(second), other}))
          << +second << " before " << neighbour;
    }
  }
}

TEST(ForeignCharactersTest, WhenTheCodesRunOutOnlyTheCharactersAlreadyMetAreCarried) {
  ForeignCharacters table;
  std::vector<Big5Text> codes = allCodes(table);
  EXPECT_EQ(table.codeFor(U'😀'), std::nullopt);
  EXPECT_EQ(table.codeFor(0x20000), codes.front());
}

}  // namespace
}  // namespace vx
