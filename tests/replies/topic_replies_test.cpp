/*
 * Checks the answers to questions about what the program can do, where one line may touch several
 * topics and gets their replies in a fixed order. The song topic also plays a tune, so
 * ScreenAtPlay takes the place of the sound output and copies the screen at the moment play is
 * called. That copy shows which text came before the tune and which after it. The last tests cover
 * questions that get no reply but still lower their flags.
 */
#include "replies/topic_replies.h"

#include <gtest/gtest.h>

#include "support/session_fixture.h"

namespace vx {
namespace {

using testing::screenOf;

// Notes how much of the screen was written when the tune began.
class ScreenAtPlay : public ToneSink {
 public:
  // Only a reference is kept, so the terminal must outlive the sink; the test declares the
  // dialogue first for this.
  explicit ScreenAtPlay(const testing::RecordingTerminal& terminal) : terminal_(terminal) {}
  void play(const std::vector<Tone>& queue, bool foreground) override {
    // A copy, so what is printed after the tune does not change it.
    screenSoFar.push_back(terminal_.screen);
    flushedBefore = terminal_.flushes > 0;
    tones = queue;
    wasForeground = foreground;
  }
  void stop() override {}
  std::vector<testing::Big5Bytes> screenSoFar;
  std::vector<Tone> tones;
  bool wasForeground = false;
  bool flushedBefore = false;

 private:
  const testing::RecordingTerminal& terminal_;
};

TEST(TopicRepliesTest, TheSongLineIsFollowedByTheTuneBeforeTheNextTopic) {
  testing::Dialogue dialogue;
  ScreenAtPlay sink(dialogue.terminal);
  MusicPlayer player(sink);
  // This session shares the dialogue's console and clock but has its own player and state, so the
  // line goes into session.state and not into dialogue.session.
  Session session(dialogue.console, dialogue.files, dialogue.shell, dialogue.clock, player);
  session.state.inputLine = big5("你會唱歌跳舞嗎");
  dispatchLine(session);
  const testing::Big5Bytes song = screenOf("唱給你聽,不過我還很笨,只會唱'我的家'\n");
  ASSERT_EQ(sink.screenSoFar.size(), 1u);
  EXPECT_EQ(sink.screenSoFar[0], song);
  // The dance reply is missing from the copy made at play and present here, so it was printed
  // after the tune was handed over.
  EXPECT_EQ(dialogue.takeScreen(), song + screenOf("我常去士林跳,一起去吧\n"));
  EXPECT_TRUE(sink.wasForeground);
  EXPECT_TRUE(sink.flushedBefore);
  ASSERT_EQ(sink.tones.size(), 28u);
  EXPECT_EQ(sink.tones[0], (Tone{1047, 175}));
  EXPECT_EQ(sink.tones[1], (Tone{0, 25}));
}

// The line names turbo c, asm and basic in that order, but the basic reply comes first and the asm
// one second: the order of the words does not matter.
TEST(TopicRepliesTest, TopicsAreAnsweredInTableOrder) {
  testing::Dialogue dialogue;
  EXPECT_EQ(dialogue.sayUtf8("vemor 很會 turbo c 和 asm 和 basic 嗎?"),
            screenOf("我很強喔..basic..教你呀!\n會一點..ax dx\n還好,不過我覺的很有用\n"));
}

TEST(TopicRepliesTest, AQuestionWithoutATopicIsAnsweredWithSilence) {
  testing::Dialogue dialogue;
  EXPECT_EQ(dialogue.sayUtf8("你很強嗎"), screenOf(""));
  EXPECT_TRUE(dialogue.shell.commands.empty());
  EXPECT_EQ(dialogue.session.state.flags.kwYou, 0);
}

TEST(TopicRepliesTest, TheTopicBlockGoesBeforeTheTeachingInstructions) {
  testing::Dialogue dialogue;
  // An ability question that also offers to teach English: the topic block takes it, with
  // nothing to say, and lowers the flags the instructions would need.
  EXPECT_EQ(dialogue.sayUtf8("你會教你英文嗎"), screenOf(""));
  EXPECT_TRUE(dialogue.shell.commands.empty());
  EXPECT_EQ(dialogue.session.state.flags.topicEnglish, 0);
}

}  // namespace
}  // namespace vx
