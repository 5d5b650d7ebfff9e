#include "platform/foreign_characters.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/iconv_codec.h"
#include "support/big5_bytes.h"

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
// with its neighbours; and Big5 itself has no character of any code.
TEST(ForeignCharactersTest, CodesLieInTheUserDefinedAreasAndStandForNothingElse) {
  ForeignCharacters table;
  std::vector<Big5Text> codes = allCodes(table);
  ASSERT_EQ(codes.size(), ForeignCharacters::kCodes);
  EXPECT_EQ(std::set<Big5Text>(codes.begin(), codes.end()).size(), codes.size());
  Codec big5 = openCodec("UTF-8", "BIG5");
  for (const Big5Text& code : codes) {
    ASSERT_EQ(code.size(), 2u);
    auto lead = static_cast<unsigned char>(code[0]);
    auto trail = static_cast<unsigned char>(code[1]);
    EXPECT_TRUE(isUserDefinedLead(lead)) << +lead;
    EXPECT_TRUE(trail >= 0xA1 && trail <= 0xFE) << +trail;
    EXPECT_FALSE(convertWith(big5, code.bytes())) << +lead << " " << +trail;
  }
  EXPECT_EQ(codes.front(), "\x81\xA1");
  EXPECT_EQ(codes.back(), "\xFE\xFE");
}

TEST(ForeignCharactersTest, WhenTheCodesRunOutOnlyTheCharactersAlreadyMetAreCarried) {
  ForeignCharacters table;
  std::vector<Big5Text> codes = allCodes(table);
  EXPECT_EQ(table.codeFor(U'😀'), std::nullopt);
  EXPECT_EQ(table.codeFor(0x20000), codes.front());
}

}  // namespace
}  // namespace vx
