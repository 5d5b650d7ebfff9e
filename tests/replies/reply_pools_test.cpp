/*
 * Checks which row of a reply pool is printed and how the count of greetings ends a run. A draw
 * takes its seed from the clock, so clockDrawing searches for a reading that gives the wanted row,
 * and the test sets the dialogue's clock to it before saying the line. Each row gets a new
 * Dialogue, because a generator that has already drawn would give another row at the same reading.
 */
#include "replies/reply_pools.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "runtime/numbers.h"
#include "state/errors.h"
#include "support/session_fixture.h"

namespace vx {
namespace {

using testing::screenOf;

// The first clock reading from midday on at which a fresh run draws row `row` of a pool.
long clockDrawing(int row, float poolSize) {
  // Noon is 4320000 hundredths, so the first seed tried is 43200.0. The loop has no upper bound
  // and ends only when some reading draws the row.
  for (long hundredths = 12 * 360000L;; ++hundredths) {
    RandomGenerator generator;
    // The division is done in float and widened afterwards. Dividing in double would give other
    // seeds for most readings: 43200.01 is 43200.01171875 as a float.
    generator.reseed(static_cast<double>(static_cast<float>(hundredths) / 100.0f));
    // Rows count from 1: with a pool of 15, a random number of 0.5 gives floor(7.5) + 1, row 8.
    if (floorOf(generator.nextRandom() * poolSize) + 1 == row) return hundredths;
  }
}

TEST(ReplyPoolsTest, MiddayDrawsTheRowsWorkedOutByHand) {
  testing::Dialogue dialogue;                                   // the clock reads 12:00:00.00
  EXPECT_EQ(dialogue.sayUtf8("你好嗎"), screenOf("不錯呀\n"));  // row 6
  testing::Dialogue other;
  EXPECT_EQ(other.sayUtf8("fuck"), screenOf("幹.你這白爛\n"));  // row 9
}

TEST(ReplyPoolsTest, EveryGreetingRowCanBeDrawn) {
  // The rows of the table itself, as many as it holds: a row the draw cannot reach fails here.
  const std::size_t rows = kGreetingReplies.size();
  for (std::size_t row = 1; row <= rows; ++row) {
    testing::Dialogue dialogue;
    dialogue.clock.hundredths = clockDrawing(static_cast<int>(row), static_cast<float>(rows));
    EXPECT_EQ(dialogue.sayUtf8("你好呀"), testing::Big5Bytes(kGreetingReplies[row - 1]) + "\n")
        << row;
    EXPECT_EQ(dialogue.session.state.replyPick, row);
  }
}

TEST(ReplyPoolsTest, EveryInsultRowCanBeDrawn) {
  const std::vector<std::string> rows[] = {
      {"捨小"},
      {"我塞你老母"},
      {"靠腰壘................幹"},
      {"幹你娘"},
      {"我幹你全家"},
      {"來呀...幹架呀.俗辣"},
      {"你以為我怕你呀!"},
      {"不爽嗎?"},
      {"幹.你這白爛"},
      {"你再罵一句試試看!!!", "我會放病毒喔"},
      {"我幹"},
      {"我幹你老師勒"},
      {"我操你媽勒"},
      {"你再罵呀...我會要你看不到明天"},
      {"小心我扁你喔..", "幹不爽嗎?"},
  };
  // A row may print more than one line: row 10 is expected as two lines, each with its own line
  // end.
  for (int row = 1; row <= 15; ++row) {
    testing::Dialogue dialogue;
    dialogue.clock.hundredths = clockDrawing(row, 15);
    std::string expected;
    for (const std::string& line : rows[row - 1]) expected += line + "\n";
    EXPECT_EQ(dialogue.sayUtf8("去死"), screenOf(expected)) << row;
    EXPECT_TRUE(dialogue.shell.commands.empty());
  }
}

// The same clock value is given four times, yet the seeds differ, because a reseed keeps part of
// the state that the draw before it left.
TEST(ReplyPoolsTest, TwoDrawsInOneClockStepStartFromDifferentSeeds) {
  RandomGenerator generator;
  std::set<std::uint32_t> seeds;
  for (int draw = 0; draw < 4; ++draw) {
    generator.reseed(43200.0);
    generator.nextRandom();
    seeds.insert(generator.seed());
  }
  EXPECT_EQ(seeds.size(), 4u);
}

TEST(ReplyPoolsTest, TheSixthGreetingEndsTheRunAfterAKey) {
  testing::Dialogue dialogue;
  // The screen still holds the earlier replies here, so its line ends count the greetings answered
  // so far, one line each.
  for (int greeting = 1; greeting <= 5; ++greeting) {
    dialogue.sayUtf8("你好嗎");
    EXPECT_EQ(std::count(dialogue.terminal.screen.begin(), dialogue.terminal.screen.end(), '\n'),
              greeting);
  }
  dialogue.takeScreen();
  EXPECT_EQ(dialogue.session.state.greetedFlag, 1);
  // The line is dispatched directly, and RunEnded must come out of dispatchLine. The text, the key
  // wait and the count checked below are all in place before it is thrown.
  dialogue.session.state.inputLine = big5("你好呀");
  EXPECT_THROW(dispatchLine(dialogue.session), RunEnded);
  EXPECT_EQ(dialogue.takeScreen(),
            screenOf("你幹嘛一直問好呀..我很好啦\n真是無聊,只會問好,不跟你說了...\n"));
  EXPECT_EQ(dialogue.terminal.keyWaits, 1);
  EXPECT_EQ(dialogue.session.state.greetingCount, 6);
}

}  // namespace
}  // namespace vx
