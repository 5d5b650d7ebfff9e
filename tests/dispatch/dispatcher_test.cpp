/*
 * Sends lines through the dispatcher and checks the route each one takes: a fixed answer, the age
 * game, a translation, the end of the run or the system's shell. sayUtf8 returns what a line
 * printed, and the shell's list of commands tells whether the line was passed on. A line is
 * scanned from left to right and the first phrase with a route of its own ends the scan. Keyword
 * flags raised on the way can outlive the line, so the order of the lines within a test matters.
 */
#include "dispatch/dispatcher.h"

#include <gtest/gtest.h>

#include "state/errors.h"
#include "support/big5_bytes.h"
#include "support/session_fixture.h"

namespace vx {
namespace {

using testing::Big5Bytes;
using testing::screenOf;

class DispatcherTest : public testing::SessionFixture {};

// One line with the text it prints and whether the shell receives it. Both are needed: a line may
// print nothing because it was passed on, as VER is, or because it was answered with silence, as
// 你會嗎 is.
struct RouteCase {
  const char* line;     // UTF-8
  const char* printed;  // UTF-8
  bool passedToShell;
};

TEST_F(DispatcherTest, EachLineTakesItsRoute) {
  const RouteCase cases[] = {
      {"ver", "\nVX_DOS Version 1.0\n\n", false},
      {"cd server", "\nVX_DOS Version 1.0\n\n", false},
      {"VER", "", true},
      {"我很好", "", true},
      {"我不好真的", "為何ㄋ..?\n\n", false},
      {"我不吉", "", true},  // 吉 is A6 4E: 好 (A6 6E) with its second byte in capitals
      {"白癡", "幹..去死,把我當白癡\n\n", false},
      {"你真的嗎", "對呀\n\n", false},
      {"靠腰", "", false},
      {"xx操你", "", false},
      {"我25歲", "25,比我大\n", false},
      {"我幾歲", "不知道也.玩這程式的,可能都很幼智喔\n....嗯16歲吧\n", false},
      {"你會畫圖嗎?", "我很會畫圖喔..以前常得獎\n", false},
      {"你懂電腦和病毒嗎", "病毒,以前研究過,但好難喔\n很廣,看你說那方面\n", false},
      {"你會嗎", "", false},
      {"我教你中文", "", true},
      {"dir | more", "", true},
      {"", "", false},
  };
  for (const RouteCase& c : cases) {
    // Each case needs a fresh dialogue, since flags of a line passed to the shell stay up: 你 in
    // 我教你中文 could otherwise change the answer to a later case.
    testing::Dialogue dialogue;
    EXPECT_EQ(dialogue.sayUtf8(c.line), screenOf(c.printed)) << c.line;
    EXPECT_EQ(dialogue.shell.commands.size(), c.passedToShell ? 1u : 0u) << c.line;
    EXPECT_EQ(dialogue.session.state.chatHandled, 0) << c.line;
  }
}

TEST_F(DispatcherTest, TheVersionIsShownInTheBannerColour) {
  sayUtf8("ver");
  // Each pair holds the screen offset at which a colour starts and the colour. The banner colour
  // starts at 0, and the usual 7 is back before the last line end.
  ASSERT_EQ(terminal.colours.size(), 2u);
  EXPECT_EQ(terminal.colours[0], (std::pair<std::size_t, int>{0, 11}));
  EXPECT_EQ(terminal.colours[1].second, 7);
  EXPECT_EQ(terminal.screen.substr(terminal.colours[1].first), "\n");
}

TEST_F(DispatcherTest, TheQuitCommandSaysGoodbyeAndEndsTheRun) {
  // The phrase is found anywhere in the line, here after other text. dispatchLine is called
  // directly so that the exception ending the run reaches the test.
  session.state.inputLine = "copy a qvx-dos"_bytes;
  EXPECT_THROW(dispatchLine(session), RunEnded);
  EXPECT_EQ(takeScreen(), screenOf("\nThank you run vx-dos\n\nVX_DOS Version 1.0 釋放成功\n\n"));
  EXPECT_EQ(terminal.colours.back().second, 7);
}

TEST_F(DispatcherTest, AnEarlierPhraseWinsOverTheQuitCommand) {
  // 你好嗎 takes its route at the first position, so the scan never gets as far as qvx-dos. Had it
  // done so, RunEnded would fail the test.
  EXPECT_EQ(sayUtf8("你好嗎qvx-dos"), screenOf("不錯呀\n"));
}

TEST_F(DispatcherTest, TranslationMarkersSkipThePhraseScan) {
  // Without the marker this line would end the run.
  EXPECT_EQ(sayUtf8("qvx-dos||"), screenOf(""));
  EXPECT_TRUE(shell.commands.empty());
  EXPECT_EQ(session.state.translateRequest, 0);  // lowered by the translation
}

TEST_F(DispatcherTest, FlagsLeftByEarlierLinesAnswerALineWithAMarker) {
  sayUtf8("你會畫圖嗎ver");  // the scan notes the question, then the version command takes it
  takeScreen();
  EXPECT_EQ(sayUtf8("student||"), screenOf("我很會畫圖喔..以前常得獎\n"));
  EXPECT_TRUE(shell.commands.empty());
}

TEST_F(DispatcherTest, FineOnlyAfterTheFirstGreeting) {
  EXPECT_EQ(sayUtf8("我很好呀"), screenOf(""));
  EXPECT_EQ(shell.commands.size(), 1u);
  sayUtf8("你好呀");
  EXPECT_EQ(sayUtf8("我很好呀"), screenOf("嗯...\n\n"));
}

TEST_F(DispatcherTest, AgesTenAndSixtyAreNoStatements) {
  // Both limits are exclusive: 10 and 60 go to the shell as commands, while 11 is already an age
  // and gets compared.
  EXPECT_EQ(sayUtf8("我10歲"), screenOf(""));
  EXPECT_EQ(sayUtf8("我60歲"), screenOf(""));
  EXPECT_EQ(shell.commands.size(), 2u);
  EXPECT_EQ(sayUtf8("我11歲"), screenOf("11,比我小\n"));
}

TEST_F(DispatcherTest, AnAgeThatCannotBeReadIsNoNumber) {
  // Text between 我 and 歲 that is no number raises no error; the line goes to the shell like any
  // other.
  EXPECT_EQ(sayUtf8("我.%歲"), screenOf(""));
  EXPECT_EQ(shell.commands.size(), 1u);
}

TEST_F(DispatcherTest, HowOldAmIGoesBeforeHowOldAreYou) {
  // The guess is queued first because the question about the age starts a game that reads its own
  // input. inputLine must still hold the question afterwards, not the 17.
  type({"17"});
  EXPECT_EQ(sayUtf8("你幾歲"), screenOf("你猜呀!!\nYOU>17\n答對拉!!!\n我17歲.\n"));
  EXPECT_EQ(Big5Bytes(session.state.inputLine), screenOf("你幾歲"));
}

TEST_F(DispatcherTest, FlagsOfAnUnansweredLineCarryOver) {
  // You, can and drawing are noted here, but the question is missing, so the line goes to the
  // shell. 嗎 alone then completes the set and gets the answer about drawing. The next pair does
  // the same with the virus topic, hence two commands for four lines.
  EXPECT_EQ(sayUtf8("你會畫圖"), screenOf(""));
  EXPECT_EQ(sayUtf8("嗎"), screenOf("我很會畫圖喔..以前常得獎\n"));
  EXPECT_EQ(sayUtf8("你很厲害"), screenOf(""));
  EXPECT_EQ(sayUtf8("病毒嗎"), screenOf("病毒,以前研究過,但好難喔\n"));
  EXPECT_EQ(shell.commands.size(), 2u);
}

TEST_F(DispatcherTest, FlagsBeforeARoutedPositionSurviveIt) {
  sayUtf8("意思ver");  // the what-does-it-mean phrase, then the version command
  EXPECT_EQ(sayUtf8("dir"), screenOf(""));
  EXPECT_TRUE(shell.commands.empty());  // translated (to nothing) instead of run
}

TEST_F(DispatcherTest, KeywordsAfterTheRoutedPositionAreNeverNoted) {
  // The greeting ends the scan at once, so 會 and 畫 behind it raise nothing and the later 嗎 has no
  // topic to ask about.
  sayUtf8("你好嗎你會畫圖");
  EXPECT_EQ(sayUtf8("嗎"), screenOf(""));
  EXPECT_EQ(shell.commands.size(), 1u);
}

TEST_F(DispatcherTest, TheTeachingInstructionsAnswerAnOfferToTeachEnglish) {
  // The topic decides: the same offer for 中文 goes to the shell in EachLineTakesItsRoute.
  EXPECT_EQ(sayUtf8("我教你英文"), screenOf("好呀\n"
                                            "不過你在教我之前要照下規定喔\n"
                                            "叫我記東西時,前面要加 \\\\ \n"
                                            "英文兩旁要加[,] \n"
                                            "如 [student] 懂嗎?\n"
                                            "中文要寫在英文的後面\n"
                                            "中文也要加[,]\n"
                                            "如 [學生]\n"
                                            "例:\n"
                                            "\\\\ ㄟ..[student] 就是 [學生] 的意思\n"
                                            " 懂嗎?\n"
                                            "記其他東西也是一樣喔...\n"));
  EXPECT_TRUE(shell.commands.empty());
}

TEST_F(DispatcherTest, ThePhraseTestsIgnoreCharacterBoundaries) {
  // A character ending in the byte A7, followed by the letter A, holds the bytes of "你".
  session.state.inputLine =
      "\xB1\xA7"
      "A"
      "\xB7\x7C"
      "?"_bytes;
  // The scan moves by bytes: it finds A7 41 at position 2, B7 7C at 4 and the question mark at 6.
  dispatchLine(session);
  EXPECT_TRUE(shell.commands.empty());  // you + can + question: answered, with nothing to say
}

}  // namespace
}  // namespace vx
