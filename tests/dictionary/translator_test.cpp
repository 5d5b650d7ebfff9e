#include "dictionary/translator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dictionary/plain_scan.h"
#include "dictionary/word_table_fixture.h"
#include "support/big5_bytes.h"

namespace vx {
namespace {

using testing::screenOf;

class TranslatorTest : public testing::WordTableFixture {
 protected:
  testing::Big5Bytes say(const char* utf8) { return dialogue.sayUtf8(utf8); }
};

TEST_F(TranslatorTest, TranslatesByTheLongestKeyAtEachPosition) {
  load(big5("stu,老\r\nstudent,學生\r\na,X\r\nb,Y\r\nb,Z\r\ngood morning,早安\r\ngood,好\r\n"
            "tiny,小\r\n學,learn\r\n,never\r\n")
           .str());
  struct {
    const char* line;
    const char* printed;
  } cases[] = {
      {"student||", "> 學生\n"},  // the longer key wins
      {"stu||", "> 老\n"},
      {"||b", "> Z\n"},   // the latest of equal keys
      {"ab||", "> X\n"},  // the byte after a match is skipped
      {"a b||", "> XZ\n"},
      {"good morning good||", "> 早安好\n"},
      {"x y z||", ""},                             // nothing matched: nothing printed
      {"||tin", ""},                               // a key cannot run past the line
      {"學學||", "> learn\n"},                     // the second character is entered midway
      {"|||student", "student = 學生\n> 學生\n"},  // verbose
      {"|||ab", "a = X\n> X\n"},
      {"|||zz", ""},
      {"student是什麼意思", "> 學生\n"},  // asked for by a phrase
  };
  for (const auto& c : cases) {
    EXPECT_EQ(say(c.line), screenOf(c.printed)) << c.line;
    EXPECT_EQ(state.translateRequest, 0) << c.line;
    EXPECT_EQ(state.translateVerbose, 0) << c.line;
  }
  EXPECT_TRUE(dialogue.shell.commands.empty());  // each line counted as answered
}

// The second byte of a Chinese character can be an ASCII letter (是 is AC 4F, 台 A5 78, ，A1 41):
// a key never starts there, counting characters from the line's first byte.
TEST_F(TranslatorTest, AKeyMatchesOnlyWhereACharacterBegins) {
  load(big5("O,啊\r\nx,未知數\r\nAdo,紛擾\r\nbook,書\r\ncat,貓\r\ndog,狗\r\n台,tai\r\n"
            "學,learn\r\nlove,愛\r\n")
           .str());
  struct {
    const char* line;
    const char* printed;
  } cases[] = {
      {"這是 book||", "> 書\n"},
      {"cat，dog||", "> 貓狗\n"},  // the skipped byte begins ，, whose second byte begins nothing
      {"I love 台灣 x||", "> 愛tai未知數\n"},  // a Chinese key where its character begins
      {"x 學學||", "> 未知數learn\n"},  // the second 學 is entered midway, and matches nothing
      {"O x||", "> 啊未知數\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(say(c.line), screenOf(c.printed)) << c.line;
    LineMatches plain =
        testing::matchByPlainScan(state.inputLine, lengthOf(state.inputLine), keys());
    EXPECT_EQ(matchLine(state.dictionary.get(), state.inputLine, lengthOf(state.inputLine)).entries,
              plain.entries)
        << c.line;
  }
}

TEST_F(TranslatorTest, NothingHappensUnlessATranslationWasAsked) {
  load("a,X\r\n");
  state.inputLine = big5("a");
  state.inputLength = 1;
  state.scanPos = 7;
  translateLine(session);
  EXPECT_EQ(dialogue.takeScreen(), screenOf(""));
  EXPECT_EQ(state.scanPos, 7);
  EXPECT_EQ(state.chatHandled, 0);
}

TEST_F(TranslatorTest, TheScanReportsEachMatchAndEndsPastTheLine) {
  load("ab,1\r\nc,2\r\n");
  for (const LineMatches& found : {matchLine(state.dictionary.get(), "abxc"_bytes, 4),
                                   testing::matchByPlainScan("abxc"_bytes, 4, keys())}) {
    EXPECT_EQ(found.entries, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(found.endPosition, 6);  // the byte after the last match is skipped too
  }
  EXPECT_EQ(matchLine(nullptr, "abxc"_bytes, 4).endPosition, 5);
}

// The translation is joined value by value, so it holds what any text holds: 32 767 bytes.
TEST_F(TranslatorTest, ATranslationPastTheLongestTextIsTheIllegalFunctionCallError) {
  load("a," + std::string(16384, 'x') + "\r\nb," + std::string(16383, 'y') + "\r\n");
  const Big5Text longest = dialogue.say("a b||"_bytes);  // 32 767 bytes, in rows of 80 columns
  EXPECT_EQ(std::count(longest.begin(), longest.end(), 'x'), 16384);
  EXPECT_EQ(std::count(longest.begin(), longest.end(), 'y'), 16383);
  EXPECT_EQ(errorOf([&] { dialogue.say("a a||"_bytes); }), ErrorCode::IllegalFunctionCall);
  EXPECT_EQ(dialogue.takeScreen(), "");
}

}  // namespace
}  // namespace vx
