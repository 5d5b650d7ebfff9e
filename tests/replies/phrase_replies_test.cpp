/*
 * Says lines about age to a Dialogue and compares the screen text and the session state with what
 * they should become. A Dialogue keeps its state from one sayUtf8 call to the next, so in the
 * first test the order of the statements matters. The other tests make a new Dialogue for their
 * cases, so no earlier age counts. Answers to a question are queued with type before the line that
 * makes the program ask it.
 */
#include "replies/phrase_replies.h"

#include <gtest/gtest.h>

#include "support/session_fixture.h"

namespace vx {
namespace {

using testing::screenOf;

struct Statement {
  const char* line;
  const char* reply;
  float changesAfter;
  float statedAfter;
};

// The first age, 20, stays in statedAge throughout. 30 and 40 raise the count from 1 to 2 and 3;
// after that another age leaves it at 3, and saying 20 again gets the first reply whatever the
// count is.
TEST(AgeConversationTest, RemembersTheFirstAgeAndDoubtsTheOthers) {
  testing::Dialogue dialogue;
  const Statement statements[] = {
      {"我20歲", "20,比我大\n", 1, 20},
      {"我30歲", "你不是 20 歲嗎?,你到底幾歲呀?\n", 2, 20},
      {"我20歲", "20,比我大\n", 2, 20},
      {"我40歲", "不用說了我不相信你\n", 3, 20},
      {"我50歲", "叫你不要說聽到沒...煩\n", 3, 20},
      {"我說我45歲", "叫你不要說聽到沒...煩\n", 3, 20},
      {"我20歲", "20,比我大\n", 3, 20},
  };
  for (const Statement& s : statements) {
    EXPECT_EQ(dialogue.sayUtf8(s.line), screenOf(s.reply)) << s.line;
    EXPECT_EQ(dialogue.session.state.ageChangeCount, s.changesAfter) << s.line;
    EXPECT_EQ(dialogue.session.state.statedAge, s.statedAfter) << s.line;
  }
}

TEST(AgeConversationTest, ComparesTheFirstAgeWithSeventeen) {
  for (auto [line, reply] :
       {std::pair{"我17歲", "跟我一樣,我也是17歲\n"}, std::pair{"我16歲", "16,比我小\n"},
        std::pair{"我59歲", "59,比我大\n"}}) {
    testing::Dialogue dialogue;
    EXPECT_EQ(dialogue.sayUtf8(line), screenOf(reply)) << line;
  }
}

// The answer is compared as text, not as a number: blanks around it are dropped, but 017 and
// full-width digits are wrong.
TEST(GuessingGameTest, OnlyTheTwoBytesSeventeenAreRight) {
  for (auto [answer, right] :
       {std::pair{"17", true}, std::pair{"  17  ", true}, std::pair{"017", false},
        std::pair{"17歲", false}, std::pair{"１７", false}, std::pair{"", false}}) {
    testing::Dialogue dialogue;
    dialogue.type({answer});
    std::string expected =
        std::string("你猜呀!!\nYOU>") + answer + "\n" + (right ? "答對拉!!!\n" : "") + "我17歲.\n";
    EXPECT_EQ(dialogue.sayUtf8("你幾歲"), screenOf(expected)) << answer;
    EXPECT_TRUE(dialogue.shell.commands.empty());
  }
}

TEST(GuessingGameTest, TheAnswerIsAskedForAgainWhenItHoldsAComma) {
  testing::Dialogue dialogue;
  dialogue.type({"1,7", "17"});
  EXPECT_EQ(dialogue.sayUtf8("幾歲"),
            screenOf("你猜呀!!\nYOU>1,7\n\n重新再作\nYOU>17\n答對拉!!!\n我17歲.\n"));
}

}  // namespace
}  // namespace vx
