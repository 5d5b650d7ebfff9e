#include "replies/reply_pools.h"

#include <vector>

#include "replies/random_pick.h"
#include "runtime/numbers.h"
#include "runtime/screen/console.h"
#include "state/big5_literal.h"
#include "state/errors.h"

namespace vx {

namespace {

const char* const kGreetingReplies[] = {"好呀",   "你好呀", "我很好呀", "你好嗎?", "還好呀",
                                        "不錯呀", "普通",   "還過的去", "老樣子",  "我很好"};

// Each reply is one line or two.
const std::vector<const char*> kInsultReplies[] = {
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

constexpr Single kGreetingLimit = 6;

}  // namespace

void greetingPool(Session& session) {
  DialogueState& state = session.state;
  state.replyPick = randomPick(session, 10);
  if (state.greetingCount > kGreetingLimit - 1)
    session.console.printLine(big5("你幹嘛一直問好呀..我很好啦"));
  if (state.greetingCount == kGreetingLimit) {
    session.console.printLine(big5("真是無聊,只會問好,不跟你說了..."));
    session.console.waitForKey();
    endRun();
  }
  session.console.printLine(big5(kGreetingReplies[toInteger(state.replyPick) - 1]));
  state.greetingCount = state.greetingCount + 1;
  state.greetedFlag = 1;
}

void insultPool(Session& session) {
  session.state.replyPick = randomPick(session, 15);
  for (const char* line : kInsultReplies[toInteger(session.state.replyPick) - 1])
    session.console.printLine(big5(line));
}

}  // namespace vx
