#include "replies/topic_replies.h"

#include "runtime/music.h"

namespace vx {

namespace {

const Topic kTopicTable[] = {
    {&KeywordFlags::topicVirus, {"病毒", "virus"}, "病毒,以前研究過,但好難喔", false},
    {&KeywordFlags::topicComputer, {"電腦", "computer"}, "很廣,看你說那方面", false},
    {&KeywordFlags::topicBasic, {"basic", "培基"}, "我很強喔..basic..教你呀!", false},
    {&KeywordFlags::topicAssembly, {"組合語言", "asm"}, "會一點..ax dx", false},
    {&KeywordFlags::topicC, {"turbo c", "c語言"}, "還好,不過我覺的很有用", false},
    {&KeywordFlags::topicDrawing, {"畫", "繪圖"}, "我很會畫圖喔..以前常得獎", false},
    {&KeywordFlags::topicSinging, {"唱歌", ""}, "唱給你聽,不過我還很笨,只會唱'我的家'", true},
    {&KeywordFlags::topicDancing, {"跳舞", ""}, "我常去士林跳,一起去吧", false},
    {&KeywordFlags::topicEnglish, {"英文", "english"}, "", false},
};

constexpr const char* kSong = "cdeffggegfefde";

const Big5Literal kTeachingInstructions[] = {
    "好呀",
    "不過你在教我之前要照下規定喔",
    "叫我記東西時,前面要加 \\\\ ",
    "英文兩旁要加[,] ",
    "如 [student] 懂嗎?",
    "中文要寫在英文的後面",
    "中文也要加[,]",
    "如 [學生]",
    "例:",
    "\\\\ ㄟ..[student] 就是 [學生] 的意思",
    " 懂嗎?",
    "記其他東西也是一樣喔...",
};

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

const std::span<const Topic> kTopics = kTopicTable;

void answerTopics(Session& session) {
  const KeywordFlags& flags = session.state.flags;
  if (asksAboutAbilities(flags)) {
    for (const Topic& row : kTopics) {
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
