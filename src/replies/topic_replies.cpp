#include "replies/topic_replies.h"

#include "replies/teaching_instructions.h"
#include "runtime/music.h"
#include "runtime/screen/console.h"
#include "state/big5_literal.h"

namespace vx {

namespace {

struct TopicReply {
  Single KeywordFlags::*topic;
  Big5Literal reply;
  bool sings;  // the song follows the reply line
};

const TopicReply kTopicReplies[] = {
    {&KeywordFlags::topicVirus, "病毒,以前研究過,但好難喔"_big5, false},
    {&KeywordFlags::topicComputer, "很廣,看你說那方面"_big5, false},
    {&KeywordFlags::topicBasic, "我很強喔..basic..教你呀!"_big5, false},
    {&KeywordFlags::topicAssembly, "會一點..ax dx"_big5, false},
    {&KeywordFlags::topicC, "還好,不過我覺的很有用"_big5, false},
    {&KeywordFlags::topicDrawing, "我很會畫圖喔..以前常得獎"_big5, false},
    {&KeywordFlags::topicSinging, "唱給你聽,不過我還很笨,只會唱'我的家'"_big5, true},
    {&KeywordFlags::topicDancing, "我常去士林跳,一起去吧"_big5, false},
};

constexpr AsciiText kSong = "cdeffggegfefde"_ascii;

bool asksAboutAbilities(const KeywordFlags& flags) {
  bool ability = isRaised(flags.kwUnderstand) || isRaised(flags.kwCan) ||
                 isRaised(flags.kwVeryGoodAt) || isRaised(flags.kwVery) ||
                 isRaised(flags.kwVeryStrong) || isRaised(flags.kwNotBad);
  return isRaised(flags.kwYou) && ability && isRaised(flags.kwQuestion);
}

void answered(Session& session) {
  resetKeywordFlags(session);
  session.state.chatHandled = 1;
}

}  // namespace

void answerTopics(Session& session) {
  const KeywordFlags& flags = session.state.flags;
  if (asksAboutAbilities(flags)) {
    for (const TopicReply& row : kTopicReplies) {
      if (!isRaised(flags.*row.topic)) continue;
      session.console.printLine(row.reply);
      if (!row.sings) continue;
      session.console.flush();  // the song line stands on the screen while the tune plays
      session.music.playMusic(kSong);
    }
    answered(session);
  }
  if (isRaised(flags.kwTeachYou) && isRaised(flags.topicEnglish)) {
    showTeachingInstructions(session.console);
    answered(session);
  }
}

}  // namespace vx
