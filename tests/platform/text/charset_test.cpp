/*
 * Checks Charset's conversions in both directions, with iconv as the yardstick wherever it can
 * give an answer. Text goes from an outside encoding into Big5 through toBig5 and back through
 * textFromBig5; what Big5 lacks travels as a two-byte code taken from a ForeignCharacters table.
 * That table is state: a code depends on what was converted earlier, and charsets agree on codes
 * only when opened with the same table. The two iconv sweeps are exhaustive, while typed text is
 * compared on seeded random mixtures with a slow reference converter.
 */
#include "platform/text/charset.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cwchar>
#include <random>

#include "host/text_codec.h"
#include "state/big5_literal.h"
#include "state/big5_unicode.h"
#include "support/big5_bytes.h"

namespace vx {
namespace {

TEST(CharsetTest, OnlyCharsetsThatHoldChineseCanShowIt) {
  for (const char* name : {"UTF-8", "BIG5", "CP950", "GB18030"})
    EXPECT_TRUE(Charset::open(name)->canShowChinese()) << name;
  for (const char* name : {"ISO-8859-1", "ANSI_X3.4-1968"})
    EXPECT_FALSE(Charset::open(name)->canShowChinese()) << name;
  // An unknown name gives a result that tests false, so a caller has to check it before use.
  EXPECT_FALSE(Charset::open("NO-SUCH-CHARSET"));
}

TEST(CharsetTest, WhatBig5CannotHoldIsCarriedAndComesBackAsItCame) {
  auto utf8 = Charset::open("UTF-8");
  // The flag is one emoji followed by tag characters, which iconv drops when writing Big5; a plain
  // iconv round trip would lose them.
  const std::string flag = "🏴\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F";
  EXPECT_EQ(utf8->textFromBig5(utf8->toBig5(flag).bytes()), flag);
  const std::string typed = "你😀好\xFF简!\xE4";  // a stray byte, and a character cut off
  int refused = 0;
  Big5Text inside = utf8->toBig5(typed, &refused);
  EXPECT_EQ(refused, 0);
  // Every item takes two bytes except the "!": 2+2+2+2+2+1+2 = 13. The stray \xFF sits at 6 and
  // the cut-off \xE4 at 11, each widened from one byte to a two-byte code.
  ASSERT_EQ(inside.size(), 13u);
  EXPECT_EQ(inside.substr(0, 2), big5("你"));
  EXPECT_EQ(inside.substr(4, 2), big5("好"));
  EXPECT_EQ(inside.substr(10, 1), "!");
  for (std::size_t code : {2, 6, 8, 11}) EXPECT_TRUE(isUserDefinedLead(inside[code])) << code;
  EXPECT_EQ(utf8->textFromBig5(inside.bytes()), typed);
  // Converting the emoji again must find the code it already has, not use up a new one.
  EXPECT_EQ(utf8->toBig5("😀"), inside.substr(2, 2));
}

TEST(CharsetTest, TheCharsetsOfARunShareOneTable) {
  auto utf8 = Charset::open("UTF-8");
  auto gb = Charset::open("GB18030", utf8->foreignCharacters());
  EXPECT_EQ(gb->toBig5("\xC4\xE3"), big5("你"));
  Big5Text simplified = gb->toBig5("\xBC\xF2");  // 简
  EXPECT_EQ(utf8->toBig5("简"), simplified);
  EXPECT_EQ(utf8->textFromBig5(simplified.bytes()), "简");
  // A charset that lacks the character cannot write the text.
  EXPECT_EQ(Charset::open("BIG5", utf8->foreignCharacters())->textFromBig5(simplified.bytes()),
            std::nullopt);
}

TEST(CharsetTest, WhenTheCodesRunOutACharacterIsLeftOutAndCounted) {
  auto utf8 = Charset::open("UTF-8");
  // The empty body is deliberate: each call uses up a code until none is left. Counting upward
  // from 0x20000 never meets 😀 (U+1F600), so the emoji has no code when it is converted below.
  for (char32_t original = 0x20000; utf8->foreignCharacters()->codeFor(original); ++original) {
  }
  int refused = 0;
  EXPECT_EQ(utf8->toBig5("a😀b", &refused), "ab");
  EXPECT_EQ(refused, 1);
}

// The table the build makes stands in for iconv: every byte and every pair of bytes shows in each
// charset as iconv shows it, with iconv's code point and the C.UTF-8 locale's width.
TEST(CharsetTest, Big5ShowsAsIconvShowsIt) {
  locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  ASSERT_TRUE(utf8Locale);
  host::Codec toUtf32 = host::openCodec("UTF-32LE", "BIG5");
  for (const char* name : {"UTF-8", "GB18030", "BIG5"}) {
    SCOPED_TRACE(name);
    auto charset = Charset::open(name);
    host::Codec iconvShows = host::openCodec(name, "BIG5");
    for (int first = 0; first < 256; ++first) {
      std::string one(1, static_cast<char>(first));
      // A failed conversion and an empty one both become "", which shows() must report as false.
      std::string shownAlone = host::convertWith(iconvShows, one).value_or("");
      ASSERT_EQ(charset->fromBig5(one), shownAlone) << first;
      ASSERT_EQ(charset->shows(one), !shownAlone.empty()) << first;
      for (int second = 0; second < 256 && isLeadByte(first); ++second) {
        std::string pair{static_cast<char>(first), static_cast<char>(second)};
        std::string shown = host::convertWith(iconvShows, pair).value_or("");
        ASSERT_EQ(charset->fromBig5(pair), shown) << first << " " << second;
        ASSERT_EQ(charset->shows(pair), !shown.empty()) << first << " " << second;
        // The leading "a" proves that the call appends to what is there, and leaves it alone when
        // the pair shows as nothing.
        std::string appended = "a";
        ASSERT_EQ(charset->appendFromBig5(pair, appended), !shown.empty());
        ASSERT_EQ(appended, "a" + shown) << first << " " << second;
        auto unit = host::convertWith(toUtf32, pair);
        char32_t expected = 0;
        // UTF-32LE puts the low byte first, so the loop runs from the top: 60 4F 00 00 becomes
        // 0x4F60. Output of another length than one unit leaves 0, the value codePointOf must then
        // return.
        if (unit && unit->size() == 4)
          for (int i = 3; i >= 0; --i)
            expected = expected << 8 | static_cast<unsigned char>((*unit)[i]);
        ASSERT_EQ(charset->codePointOf(pair), expected) << first << " " << second;
        if (!expected) continue;
        // wcwidth answers by the thread's current locale. The old one is put back before the
        // assertion, because a failing ASSERT returns at once.
        locale_t previous = uselocale(utf8Locale);
        int width = wcwidth(static_cast<wchar_t>(expected));
        uselocale(previous);
        ASSERT_EQ(
            big5Columns(static_cast<unsigned char>(first), static_cast<unsigned char>(second)),
            width)
            << first << " " << second;
      }
    }
  }
  freelocale(utf8Locale);
}

// Every code point takes the Big5 form iconv gives it, or none where iconv has none; the tag
// characters, which iconv writes as nothing, have none either, so they are carried, not lost. The
// program's own texts come out as iconv writes them.
TEST(CharsetTest, TextComesIntoBig5AsIconvWritesIt) {
  host::Codec toBig5 = host::openCodec("BIG5", "UTF-32LE");
  for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
    // Surrogates are not characters, and UTF-32 cannot carry them.
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
    std::string unit{static_cast<char>(codePoint), static_cast<char>(codePoint >> 8),
                     static_cast<char>(codePoint >> 16), '\0'};
    auto written = host::convertWith(toBig5, unit);
    if (written && written->empty()) written.reset();
    auto code = big5CodeOf(codePoint);
    std::string ours;
    // A code from 0x100 up is two bytes, lead byte first: 0xA741 gives A7 41, while 0x41 gives one
    // byte. The tests of code ask whether there is a value, so a code of 0 still yields its zero
    // byte.
    if (code && *code >= 0x100) ours += static_cast<char>(*code >> 8);
    if (code) ours += static_cast<char>(*code & 0xFF);
    ASSERT_EQ(code ? std::optional(ours) : std::nullopt, written)
        << std::hex << static_cast<unsigned>(codePoint);
  }
  host::Codec utf8ToBig5 = host::openCodec("BIG5", "UTF-8");
  for (std::string_view text : literalTexts())
    EXPECT_EQ(big5(text).str(), host::convertWith(utf8ToBig5, text)) << text;
}

// What the terminal sends, taken a character at a time through iconv: the form the conversion of
// whole runs must keep, stray bytes and cut-off characters carried one byte each.
Big5Text oneCharacterAtATime(const std::string& name, std::string_view text,
                             ForeignCharacters& foreign) {
  host::Codec toUnicode = host::openCodec("UTF-32LE", name),
              toBig5 = host::openCodec("BIG5", "UTF-32LE");
  auto* codec = static_cast<iconv_t>(toUnicode.get());
  Big5Text out;
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  while (inLeft > 0) {
    // Room for exactly one UTF-32 unit makes iconv stop after each character.
    char unit[4];
    char* unitPtr = unit;
    std::size_t unitLeft = sizeof unit;
    std::size_t result = iconv(codec, &in, &inLeft, &unitPtr, &unitLeft);
    // A full unit is tested before the result, since iconv also returns -1 when it stops for lack
    // of room with more input waiting. The input pointer then already stands at the next
    // character.
    if (unitLeft == 0) {
      auto big5 = host::convertWith(toBig5, std::string_view(unit, 4));
      char32_t codePoint = 0;
      for (int i = 3; i >= 0; --i) codePoint = codePoint << 8 | static_cast<unsigned char>(unit[i]);
      // The code is dereferenced unchecked, so the table passed in must not run out.
      out += big5 ? Big5Text(*big5) : *foreign.codeFor(codePoint);
      continue;
    }
    if (result != static_cast<std::size_t>(-1)) break;
    // Nothing was written and iconv failed: the input here is invalid or cut off. Only one byte is
    // carried before trying again, so a lone F0 9F becomes two codes; the call with null pointers
    // returns the codec to its initial state.
    out += *foreign.codeFor(ForeignCharacters::rawByte(static_cast<unsigned char>(*in)));
    ++in;
    --inLeft;
    iconv(codec, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

TEST(CharsetTest, TypedTextIsReadAsACharacterAtATimeWouldReadIt) {
  std::mt19937 random(7);
  const std::string pieces[] = {"a", " ", "你", "好", "简", "😀", "é", "\xFF", "\xE4", "\xA4",
                                "\x80", "\xC4\xE3", "\xBC\xF2", "\xF0\x9F", "\x81\x30",
                                // overlong forms, a surrogate, past Unicode's end, cut off
                                "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                "\xF5\x80", "\xE4\xBD", "\xC3", "\xBF", "\xF0\x9F\x98"};
  for (const char* name : {"UTF-8", "GB18030", "BIG5"}) {
    SCOPED_TRACE(name);
    auto charset = Charset::open(name);
    host::Codec toUnicode = host::openCodec("UTF-32LE", name);
    // Kept across the rounds, as the charset's own table is. Both sides must meet new characters
    // in the same order, or their codes would part and the comparison fail.
    ForeignCharacters reference;
    for (int round = 0; round < 300; ++round) {
      std::string typed;
      // Joins 0 to 11 pieces, so empty text is covered too. Neighbours may combine: in UTF-8,
      // \xF0\x9F\x98 followed by \x80 is a whole 😀, not four stray bytes.
      for (int i = random() % 12; i > 0; --i) typed += pieces[random() % std::size(pieces)];
      ASSERT_EQ(charset->toBig5(typed), oneCharacterAtATime(name, typed, reference)) << typed;
      // Carrying makes toBig5 accept broken input; reads() is the stricter question, true only if
      // iconv converts the whole text.
      ASSERT_EQ(charset->reads(typed), host::convertWith(toUnicode, typed).has_value()) << typed;
    }
  }
}

}  // namespace
}  // namespace vx
