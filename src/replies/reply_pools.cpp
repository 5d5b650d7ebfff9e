#include "replies/reply_pools.h"

#include <cstddef>
#include <iterator>

#include "runtime/clock.h"
#include "runtime/numbers.h"
#include "runtime/screen/console.h"
#include "state/errors.h"

namespace vx {

namespace {

const Big5Literal kGreetingPhraseTable[] = {"你好呀", "你好嗎"};

const Big5Literal kGreetingReplyTable[] = {"好呀",   "你好呀", "我很好呀", "你好嗎?", "還好呀",
                                           "不錯呀", "普通",   "還過的去", "老樣子",  "我很好"};

const Big5Literal kInsultPhraseTable[] = {"fuck", "幹你", "捨小", "雞巴", "去死"};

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

// Draws a row of a pool of `rows` into replyPick, after reseeding the generator from the clock,
// and gives its 0-based index.
std::size_t drawRow(Session& session, std::size_t rows) {
  session.random.reseed(static_cast<double>(clockSeconds(session.clock)));
  Single draw = session.random.nextRandom() * static_cast<Single>(rows);
  session.state.replyPick = floorOf(draw) + 1;
  return static_cast<std::size_t>(toInteger(session.state.replyPick) - 1);
}

}  // namespace

const std::span<const Big5Literal> kGreetingPhrases = kGreetingPhraseTable;
const std::span<const Big5Literal> kGreetingReplies = kGreetingReplyTable;
const std::span<const Big5Literal> kInsultPhrases = kInsultPhraseTable;

void greetingPool(Session& session) {
  DialogueState& state = session.state;
  std::size_t row = drawRow(session, kGreetingReplies.size());
  if (state.greetingCount > kGreetingLimit - 1) session.console.printLine(kGreetedTooOften);
  if (state.greetingCount == kGreetingLimit) {
    session.console.printLine(kLastWords);
    session.console.waitForKey();
    endRun();
  }
  session.console.printLine(kGreetingReplies[row]);
  state.greetingCount = state.greetingCount + 1;
  state.greetedFlag = 1;
}

void insultPool(Session& session) {
  for (const Big5Literal& line : kInsultReplies[drawRow(session, std::size(kInsultReplies))])
    if (!line.utf8().empty()) session.console.printLine(line);
}

}  // namespace vx
