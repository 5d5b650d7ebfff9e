/*
 * Answers a line from the keyword flags already raised in the session, not from its text. Two
 * blocks are tried in order: replies about the topics named, then the lesson on teaching. Both
 * finish through the same step, which resets the flags and marks the chat as handled.
 */
#include "replies/topic_replies.h"

#include "runtime/music.h"

namespace vx {

namespace {

// Row order is reply order when a line names several topics.
const Topic kTopicTable[] = {
    {&KeywordFlags::topicVirus, {"病毒"_big5, "virus"_big5}, "病毒,以前研究過,但好難喔"_big5},
    {&KeywordFlags::topicComputer, {"電腦"_big5, "computer"_big5}, "很廣,看你說那方面"_big5},
    {&KeywordFlags::topicBasic, {"basic"_big5, "培基"_big5}, "我很強喔..basic..教你呀!"_big5},
    {&KeywordFlags::topicAssembly, {"組合語言"_big5, "asm"_big5}, "會一點..ax dx"_big5},
    {&KeywordFlags::topicC, {"turbo c"_big5, "c語言"_big5}, "還好,不過我覺的很有用"_big5},
    {&KeywordFlags::topicDrawing, {"畫"_big5, "繪圖"_big5}, "我很會畫圖喔..以前常得獎"_big5},
    {&KeywordFlags::topicSinging,
     {"唱歌"_big5, ""_big5},
     "唱給你聽,不過我還很笨,只會唱'我的家'"_big5,
     true},
    {&KeywordFlags::topicDancing, {"跳舞"_big5, ""_big5}, "我常去士林跳,一起去吧"_big5},
    {&KeywordFlags::topicEnglish, {"英文"_big5, "english"_big5}, ""_big5},
};

constexpr AsciiText kSong = "cdeffggegfefde"_ascii;

const Big5Literal kTeachingInstructions[] = {
    "好呀"_big5,
    "不過你在教我之前要照下規定喔"_big5,
    "叫我記東西時,前面要加 \\\\ "_big5,
    "英文兩旁要加[,] "_big5,
    "如 [student] 懂嗎?"_big5,
    "中文要寫在英文的後面"_big5,
    "中文也要加[,]"_big5,
    "如 [學生]"_big5,
    "例:"_big5,
    "\\\\ ㄟ..[student] 就是 [學生] 的意思"_big5,
    " 懂嗎?"_big5,
    "記其他東西也是一樣喔..."_big5,
};

bool asksAboutAbilities(const KeywordFlags& flags) {
  bool ability = isRaised(flags.kwUnderstand) || isRaised(flags.kwCan) ||
                 isRaised(flags.kwVeryGoodAt) || isRaised(flags.kwVery) ||
                 isRaised(flags.kwVeryStrong) || isRaised(flags.kwNotBad);
  // An ability word alone is not enough: kwYou and kwQuestion must be raised as well. So kwYou,
  // kwCan and kwQuestion together pass, but kwYou and kwCan without kwQuestion do not.
  return isRaised(flags.kwYou) && ability && isRaised(flags.kwQuestion);
}

void answered(Session& session) {
  resetKeywordFlags(session);
  session.state.chatHandled = 1;
}

}  // namespace

const std::span<const Topic> kTopics = kTopicTable;

void answerTopics(Session& session) {
  // A reference, not a copy, so the second block sees the flags as the first one left them.
  const KeywordFlags& flags = session.state.flags;
  if (asksAboutAbilities(flags)) {
    for (const Topic& row : kTopics) {
      // The loop goes on after a match, so a line that names two topics with replies gets both.
      if (!isRaised(flags.*row.flag) || row.reply.utf8().empty()) continue;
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

void showTeachingInstructions(Console& console) {
  for (const Big5Literal& line : kTeachingInstructions) console.printLine(line);
}

}  // namespace vx
