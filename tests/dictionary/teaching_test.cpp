#include "dictionary/teaching.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dictionary/word_table_fixture.h"
#include "replies/teaching_instructions.h"

namespace vx {
namespace {

using testing::screenOf;

const std::string kSample = big5("apple,        蘋果\r\n");

class TeachingTest : public testing::WordTableFixture {
 protected:
  void SetUp() override { load(kSample); }
  std::string say(const std::string& utf8) { return dialogue.sayUtf8(utf8); }
  std::string instructions() {
    testing::RecordingTerminal shown;
    Console console(shown);
    showTeachingInstructions(console);
    return shown.screen;
  }
  // Channel 1 as every load leaves it: open for input at the end of the table.
  void expectTableLeftAsLoaded() {
    EXPECT_TRUE(session.files.isOpen(1));
    EXPECT_TRUE(session.files.atEnd(1));
  }
};

TEST_F(TeachingTest, TheExampleLineTeachesAPairThatTranslatesAtOnce) {
  EXPECT_EQ(say("\\\\ ㄟ..[student] 就是 [學生] 的意思"), screenOf("student是學生呀..\n"));
  EXPECT_EQ(table(), kSample + big5("student,      學生\r\n"));
  EXPECT_EQ(state.inputLine, "student");  // the reload's last record
  EXPECT_EQ(state.fieldTwo, big5("學生"));
  expectTableLeftAsLoaded();
  EXPECT_EQ(say("student||"), screenOf("> 學生\n"));
  EXPECT_TRUE(dialogue.shell.commands.empty());
}

TEST_F(TeachingTest, TheBracketRulesPickTheKeyAndTheValue) {
  struct {
    const char* line;
    const char* confirmation;
    const char* record;
  } cases[] = {
      {"\\\\[hello]", "hello是hello呀..", "hello,        hello\r\n"},
      {"\\\\ [] ", "是呀..", ",             \r\n"},
      {"\\\\ [a] [b] [c]", "a是c呀..", "a,            c\r\n"},
      {"\\\\ [a[b]", "a[b是a[b呀..", "a[b,          a[b\r\n"},
      {"\\\\ 加x]", "x是x呀..", "x,            x\r\n"},  // the second byte of 加 opens
      {"\\\\ [a\"b] [c\"]", "a\"b是c\"呀..", "a\"b,          c\"\r\n"},
  };
  for (const auto& c : cases) {
    std::string before = table();
    EXPECT_EQ(say(c.line), screenOf(std::string(c.confirmation) + "\n")) << c.line;
    EXPECT_EQ(table(), before + big5(c.record)) << c.line;
  }
  EXPECT_EQ(keys().size(), 9u);
  EXPECT_EQ(state.insideBracket, 0);
}

TEST_F(TeachingTest, AnOpenBracketRunsOnIntoTheNextTeachingLine) {
  EXPECT_EQ(say("\\\\ [abc"), instructions());
  EXPECT_EQ(state.insideBracket, 1);
  EXPECT_EQ(say("\\\\ [a] [b]"), screenOf("\\\\ [a是b呀..\n"));
  EXPECT_EQ(table(), kSample + "\\\\ [a,        b\r\n");
}

TEST_F(TeachingTest, ALineWithoutAClosedPairShowsTheInstructionsAndWritesNothing) {
  for (const char* line : {"\\\\ teach me", "\\\\ [a]]", "\\\\ [a] 也", "\\\\ ]"}) {
    EXPECT_EQ(say(line), instructions()) << line;
    EXPECT_EQ(table(), kSample) << line;
    expectTableLeftAsLoaded();
  }
  EXPECT_EQ(say("apple||"), screenOf("> 蘋果\n"));
}

TEST_F(TeachingTest, TextsThatWouldReadBackChangedAreQuoted) {
  struct {
    const char* line;
    const char* record;
    const char* key;
    const char* value;
  } cases[] = {
      {"\\\\ [a,b] [c]", "\"a,b\",        c\r\n", "a,b", "c"},
      {"\\\\ [ x] [y ]", "\" x\",         \"y \"\r\n", " x", "y "},
      {"\\\\ [k] [, v]", "k,            \", v\"\r\n", "k", ", v"},
  };
  for (const auto& c : cases) {
    std::string before = table();
    say(c.line);
    EXPECT_EQ(table(), before + c.record) << c.line;
    EXPECT_EQ(keys()[keys().size() - 2], c.key) << c.line;
    EXPECT_EQ(values()[values().size() - 2], c.value) << c.line;
  }
  EXPECT_EQ(say("a,b|| x"), "> cy \n");
}

TEST_F(TeachingTest, TextsThatCannotReadBackAreRefused) {
  const std::string refusal = screenOf("這組字裡有引號或控制字元,寫進字典會讀錯,這次不記了\n");
  for (const std::string& line :
       {std::string("\\\\ [\"q] [v]"), std::string("\\\\ [a,\"b] [c]"),
        std::string("\\\\ [a] [b\x1A]"), std::string("\\\\ [a\tb] [c]")}) {
    EXPECT_EQ(dialogue.say(line), refusal) << line;
    EXPECT_EQ(table(), kSample) << line;
    expectTableLeftAsLoaded();
  }
}

TEST_F(TeachingTest, ATableWithoutAFinalLineEndGetsOne) {
  session.files.closeAll();
  load("a,A");
  say("\\\\ [b] [B]");
  EXPECT_EQ(table(), "a,A\r\nb,            B\r\n");
  EXPECT_EQ(values(), (std::vector<Big5Text>{"", "A", "B", ""}));
}

TEST_F(TeachingTest, TheSameKeyTaughtAgainKeepsItsFirstMeaning) {
  say("\\\\ [apple] [X]");
  EXPECT_EQ(say("apple||"), screenOf("> 蘋果\n"));
}

TEST_F(TeachingTest, ARelativeDataDirIsTakenFromTheStartDirectory) {
  mkdir((here.directory.path() + "/other").c_str(), 0755);
  testing::CurrentDirectory moved(here.directory.path() + "/other");
  say("\\\\ [b] [B]");
  EXPECT_EQ(table(), kSample + "b,            B\r\n");
  EXPECT_EQ(table("other/vx.dat"), "");
  EXPECT_EQ(say("apple b||"), screenOf("> 蘋果B\n"));
}

TEST_F(TeachingTest, DataDirNamesTheTableThatTeachingWritesAndRereads) {
  session.files.closeAll();
  load(kSample, "\"other/\"\r\n");
  mkdir((here.directory.path() + "/other").c_str(), 0755);
  say("\\\\ [b] [B]");
  EXPECT_EQ(table(), kSample);
  EXPECT_EQ(table("other/vx.dat"), "b,            B\r\n");
  EXPECT_EQ(say("apple b||"), "> B\n");

  session.files.closeAll();
  load(kSample, "other\r\n");  // no separator is added
  say("\\\\ [c] [C]");
  EXPECT_EQ(table("othervx.dat"), "c,            C\r\n");
}

TEST_F(TeachingTest, AMissingDataDirEndsTheRunBeforeAnythingIsShown) {
  session.files.closeAll();
  load(kSample, "missing/\r\n");
  EXPECT_EQ(errorOf([&] { dialogue.sayUtf8("\\\\ [b] [B]"); }), ErrorCode::PathNotFound);
  EXPECT_EQ(dialogue.takeScreen(), "");
  EXPECT_EQ(table(), kSample);
}

}  // namespace
}  // namespace vx
