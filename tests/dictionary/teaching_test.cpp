/*
 * Drives the teaching command through typed lines that begin with two backslashes, then compares
 * the screen, the bytes of the table file and, in places, the arrays reloaded from it. Lines
 * holding || ask for a translation and so show whether the taught pair is in use. SetUp loads a
 * table of one record; within a test, the table and the open-bracket state carry over from one
 * line to the next, so the order of lines matters. Tests that load a different table close the
 * channels first.
 */
#include "dictionary/teaching.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dictionary/word_table_fixture.h"
#include "replies/topic_replies.h"
#include "support/big5_bytes.h"

namespace vx {
namespace {

using testing::Big5Bytes;
using testing::screenOf;

// A record pads the key field and its comma with blanks to 14 bytes: "apple," takes 6, so 8 blanks
// come before the value.
const Big5Bytes kSample = big5("apple,        蘋果\r\n");

class TeachingTest : public testing::WordTableFixture {
 protected:
  void SetUp() override { load(kSample.str()); }
  Big5Bytes say(const std::string& utf8) { return dialogue.sayUtf8(utf8); }
  // The expected text comes from the same function the command's output is compared with, on a
  // terminal of its own, so these tests settle when the instructions appear, not their wording.
  Big5Bytes instructions() {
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
  EXPECT_EQ(Big5Bytes(state.fieldTwo), screenOf("學生"));
  expectTableLeftAsLoaded();
  EXPECT_EQ(say("student||"), screenOf("> 學生\n"));
  EXPECT_TRUE(dialogue.shell.commands.empty());
}

// The first closed pair gives the key and the last one the value, so [a] [b] [c] teaches a and c;
// a single pair serves as both. An opening bracket inside an open pair is plain text, and so is a
// quote that does not come first.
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
      {"\\\\ [a\"b] [c\"]", "a\"b是c\"呀..", "a\"b,          c\"\r\n"},
  };
  for (const auto& c : cases) {
    Big5Bytes before = table();
    EXPECT_EQ(say(c.line), screenOf(std::string(c.confirmation) + "\n")) << c.line;
    EXPECT_EQ(table(), before + big5(c.record)) << c.line;
  }
  // Five taught records, the sample's one, and the empty elements before and after them make 8.
  EXPECT_EQ(keys().size(), 8u);
  EXPECT_EQ(state.insideBracket, 0);
}

TEST_F(TeachingTest, AnOpenBracketRunsOnIntoTheNextTeachingLine) {
  EXPECT_EQ(say("\\\\ [abc"), instructions());
  EXPECT_EQ(state.insideBracket, 1);
  EXPECT_EQ(say("\\\\ [a] [b]"), screenOf("\\\\ [a是b呀..\n"));
  EXPECT_EQ(table(), kSample + "\\\\ [a,        b\r\n");
}

TEST_F(TeachingTest, ABracketByteInsideAChineseCharacterIsNoBracket) {
  EXPECT_EQ(say("\\\\ ㄟ..[pencil] 就是 [鉛筆] 的意思"), screenOf("pencil是鉛筆呀..\n"));
  EXPECT_EQ(say("pencil||"), screenOf("> 鉛筆\n"));
  struct {
    const char* line;
    const char* confirmation;
  } cases[] = {
      {"\\\\ [加] [也]", "加是也呀.."},    // A5 5B and A4 5D
      {"\\\\ [a] 也", "a是a呀.."},         // 也 closes no second pair
      {"\\\\ [也", nullptr},               // left open, into the next line
      {"\\\\ 鉛] [b]", "\\\\ 鉛是b呀.."},  // collected from its first byte
  };
  // The cases depend on their order: the third leaves a bracket open and shows the instructions,
  // and the fourth closes it, so it teaches a pair although its first bracket is a closing one.
  for (const auto& c : cases) {
    Big5Bytes shown = say(c.line);
    EXPECT_EQ(shown, c.confirmation ? screenOf(std::string(c.confirmation) + "\n") : instructions())
        << c.line;
  }
  EXPECT_EQ(state.insideBracket, 0);
  EXPECT_EQ(table(), kSample + big5("pencil,       鉛筆\r\n加,           也\r\na,            a\r\n"
                                    "\\\\ 鉛,        b\r\n"));
}

// A surplus closing bracket spoils a pair already closed, as in [a]]. No case may leave a bracket
// open, or the next line would be collected from its start and taught.
TEST_F(TeachingTest, ALineWithoutAClosedPairShowsTheInstructionsAndWritesNothing) {
  for (const char* line : {"\\\\ teach me", "\\\\ [a]]", "\\\\ ]", "\\\\ 加x]"}) {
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
    Big5Bytes before = table();
    say(c.line);
    EXPECT_EQ(table(), before + c.record) << c.line;
    // The last element is the empty one after the records, so the newest record is at size - 2.
    EXPECT_EQ(keys()[keys().size() - 2], c.key) << c.line;
    EXPECT_EQ(values()[values().size() - 2], c.value) << c.line;
  }
  // After "a,b" the scan skips one byte and finds nothing at the second bar, then " x" matches
  // with its leading blank; the output keeps the trailing blank of "y ".
  EXPECT_EQ(say("a,b|| x"), screenOf("> cy \n"));
}

// A quote is refused where it comes first or where a comma forces quoting: a,"b fails here, while
// a"b alone is written as it stands.
TEST_F(TeachingTest, TextsThatCannotReadBackAreRefused) {
  const Big5Bytes refusal = screenOf("這組字裡有引號或控制字元,寫進字典會讀錯,這次不記了\n");
  for (const std::string& line :
       {std::string("\\\\ [\"q] [v]"), std::string("\\\\ [a,\"b] [c]"),
        std::string("\\\\ [a] [b\x1A]"), std::string("\\\\ [a\tb] [c]")}) {
    EXPECT_EQ(dialogue.say(Big5Text(line)), refusal) << line;
    EXPECT_EQ(table(), kSample) << line;
    expectTableLeftAsLoaded();
  }
}

// The codes of Big5's user-defined areas carry the characters from outside Big5 for one run.
TEST_F(TeachingTest, ALineHoldingACarriedCharacterIsRefused) {
  const Big5Bytes refusal = screenOf("這行有 Big5 裡沒有的字,字典記不下來,這次不記了\n");
  // The whole line is tested, not just the bracketed texts: the last case has a valid pair and the
  // carried character after it.
  for (const Big5Text& line :
       {big5("\\\\ [smile] [") + "\x81\xA1]"_bytes, "\\\\ [\xFE\xFE] [x]"_bytes,
        big5("\\\\ [smile] [笑] ") + "\xFA\xA1"_bytes}) {
    EXPECT_EQ(dialogue.say(line), refusal) << testing::readable(line);
    EXPECT_EQ(table(), kSample) << testing::readable(line);
    expectTableLeftAsLoaded();
  }
  // A Big5 character whose second byte is one of those lead bytes is taught.
  EXPECT_EQ(say("\\\\ [tooth] [牙全]"), screenOf("tooth是牙全呀..\n"));
}

TEST_F(TeachingTest, ATableWithoutAFinalLineEndGetsOne) {
  // SetUp's load left channel 1 open on the sample table.
  session.files.closeAll();
  load("a,A");
  say("\\\\ [b] [B]");
  EXPECT_EQ(table(), Big5Bytes("a,A\r\nb,            B\r\n"));
  EXPECT_EQ(values(), (std::vector<Big5Bytes>{"", "A", "B", ""}));
}

TEST_F(TeachingTest, AKeyTaughtAgainTakesItsNewMeaningNowAndInLaterRuns) {
  // Set after SetUp's load, so the index directory first matters for the reloads that teaching
  // causes.
  session.indexDirectory = here.directory.path() + "/cache";
  EXPECT_EQ(say("\\\\ ㄟ..[apple] 就是 [X] 的意思"), screenOf("apple是X呀..\n"));
  EXPECT_EQ(say("apple||"), screenOf("> X\n"));
  say("\\\\ [app] [Y]");
  say("\\\\ [apple] [Z]");
  // "apple" beats the later taught "app" by length, and among the records for "apple" the latest,
  // Z, wins; the blank after the match is skipped, which lets "app" match next.
  EXPECT_EQ(say("apple app||"), screenOf("> ZY\n"));  // the longest key still wins first

  // Closing the channels and loading again stands for a later run over the same table and index
  // directory.
  session.files.closeAll();
  loadDictionary(session);
  EXPECT_EQ(say("apple app||"), screenOf("> ZY\n"));
}

TEST_F(TeachingTest, ARelativeDataDirStaysInTheDataDirectoryAfterACd) {
  mkdir((here.directory.path() + "/other").c_str(), 0755);
  testing::CurrentDirectory moved(here.directory.path() + "/other");
  say("\\\\ [b] [B]");
  EXPECT_EQ(table(), kSample + "b,            B\r\n");
  EXPECT_EQ(table("other/vx.dat"), Big5Bytes());
  EXPECT_EQ(say("apple b||"), screenOf("> 蘋果B\n"));
}

TEST_F(TeachingTest, DataDirNamesTheTableThatTeachingWritesAndRereads) {
  session.files.closeAll();
  load(kSample.str(), "\"other/\"\r\n");
  // Teaching creates the table file but not its directory, so the directory must exist before the
  // line is said.
  mkdir((here.directory.path() + "/other").c_str(), 0755);
  say("\\\\ [b] [B]");
  EXPECT_EQ(table(), kSample);
  EXPECT_EQ(table("other/vx.dat"), Big5Bytes("b,            B\r\n"));
  // The reload replaces the words in memory with those of other/vx.dat, so apple no longer
  // translates.
  EXPECT_EQ(say("apple b||"), screenOf("> B\n"));

  session.files.closeAll();
  load(kSample.str(), "other\r\n");  // no separator is added
  say("\\\\ [c] [C]");
  EXPECT_EQ(table("othervx.dat"), Big5Bytes("c,            C\r\n"));
}

// The confirmation must not appear before the record can be written: the error leaves the screen
// empty and the sample table as it was.
TEST_F(TeachingTest, AMissingDataDirEndsTheRunBeforeAnythingIsShown) {
  session.files.closeAll();
  load(kSample.str(), "missing/\r\n");
  EXPECT_EQ(errorOf([&] { dialogue.sayUtf8("\\\\ [b] [B]"); }), ErrorCode::PathNotFound);
  EXPECT_EQ(dialogue.takeScreen(), screenOf(""));
  EXPECT_EQ(table(), kSample);
}

}  // namespace
}  // namespace vx
