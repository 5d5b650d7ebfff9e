#include "replies/reply_pools.h"

#include "replies/random_pick.h"
#include "runtime/numbers.h"
#include "runtime/screen/console.h"
#include "state/big5_literal.h"
#include "state/errors.h"

namespace vx {

namespace {

const Big5Literal kGreetingReplies[] = {"好呀",   "你好呀", "我很好呀", "你好嗎?", "還好呀",
                                        "不錯呀", "普通",   "還過的去", "老樣子",  "我很好"};

// Each reply is one line or two; an empty second line is not printed.
const Big5Literal kInsultReplies[][2] = {
    {"捨小", ""},
    {"我塞你老母", ""},
    {"靠腰壘................幹", ""},
    {"幹你娘", ""},
    {"我幹你全家", ""},
    {"來呀...幹架呀.俗辣", ""},
    {"你以為我怕你呀!", ""},
    {"不爽嗎?", ""},
    {"幹.你這白爛", ""},
    {"你再罵一句試試看!!!", "我會放病毒喔"},
    {"我幹", ""},
    {"我幹你老師勒", ""},
    {"我操你媽勒", ""},
    {"你再罵呀...我會要你看不到明天", ""},
    {"小心我扁你喔..", "幹不爽嗎?"},
};

const Big5Literal kGreetedTooOften = "你幹嘛一直問好呀..我很好啦";
const Big5Literal kLastWords = "真是無聊,只會問好,不跟你說了...";

constexpr Single kGreetingLimit = 6;

}  // namespace

void greetingPool(Session& session) {
  DialogueState& state = session.state;
  state.replyPick = randomPick(session, 10);
  if (state.greetingCount > kGreetingLimit - 1) session.console.printLine(kGreetedTooOften);
  if (state.greetingCount == kGreetingLimit) {
    session.console.printLine(kLastWords);
    session.console.waitForKey();
    endRun();
  }
  session.console.printLine(kGreetingReplies[toInteger(state.replyPick) - 1]);
  state.greetingCount = state.greetingCount + 1;
  state.greetedFlag = 1;
}

void insultPool(Session& session) {
  session.state.replyPick = randomPick(session, 15);
  for (const Big5Literal& line : kInsultReplies[toInteger(session.state.replyPick) - 1])
    if (!line.utf8().empty()) session.console.printLine(line);
}

}  // namespace vx
