/*
 * Answers a greeting or an insult with a row drawn at random from a fixed table and printed on the
 * console. Both routes share one draw, which leaves its row number in the session's replyPick. The
 * greeting route also keeps a count in the session, and that count decides when the run ends.
 */
#include "replies/reply_pools.h"

#include <cstddef>
#include <iterator>

#include "runtime/clock.h"
#include "runtime/numbers.h"
#include "runtime/screen/console.h"
#include "state/errors.h"

namespace vx {

namespace {

const Big5Literal kGreetingPhraseTable[] = {"你好呀"_big5, "你好嗎"_big5};

const Big5Literal kGreetingReplyTable[] = {
    "好呀"_big5,   "你好呀"_big5, "我很好呀"_big5, "你好嗎?"_big5, "還好呀"_big5,
    "不錯呀"_big5, "普通"_big5,   "還過的去"_big5, "老樣子"_big5,  "我很好"_big5};

const Big5Literal kInsultPhraseTable[] = {"fuck"_big5, "幹你"_big5, "捨小"_big5, "雞巴"_big5,
                                          "去死"_big5};

// Each reply is one line or two; an empty second line is not printed.
const Big5Literal kInsultReplies[][2] = {
    {"捨小"_big5, ""_big5},
    {"我塞你老母"_big5, ""_big5},
    {"靠腰壘................幹"_big5, ""_big5},
    {"幹你娘"_big5, ""_big5},
    {"我幹你全家"_big5, ""_big5},
    {"來呀...幹架呀.俗辣"_big5, ""_big5},
    {"你以為我怕你呀!"_big5, ""_big5},
    {"不爽嗎?"_big5, ""_big5},
    {"幹.你這白爛"_big5, ""_big5},
    {"你再罵一句試試看!!!"_big5, "我會放病毒喔"_big5},
    {"我幹"_big5, ""_big5},
    {"我幹你老師勒"_big5, ""_big5},
    {"我操你媽勒"_big5, ""_big5},
    {"你再罵呀...我會要你看不到明天"_big5, ""_big5},
    {"小心我扁你喔.."_big5, "幹不爽嗎?"_big5},
};

const Big5Literal kGreetedTooOften = "你幹嘛一直問好呀..我很好啦"_big5;
const Big5Literal kLastWords = "真是無聊,只會問好,不跟你說了..."_big5;

constexpr Single kGreetingLimit = 6;

// Draws a row of a pool of `rows` into replyPick, after reseeding the generator from the clock,
// and gives its 0-based index.
std::size_t drawRow(Session& session, std::size_t rows) {
  session.random.reseed(static_cast<double>(clockSeconds(session.clock)));
  Single draw = session.random.nextRandom() * static_cast<Single>(rows);
  // The state keeps the row counted from 1, while the caller gets an index from 0. With 15 rows
  // and a draw of 0.5, 7.5 is floored to 7, so replyPick becomes 8 and the index is 7.
  session.state.replyPick = floorOf(draw) + 1;
  return static_cast<std::size_t>(toInteger(session.state.replyPick) - 1);
}

}  // namespace

const std::span<const Big5Literal> kGreetingPhrases = kGreetingPhraseTable;
const std::span<const Big5Literal> kGreetingReplies = kGreetingReplyTable;
const std::span<const Big5Literal> kInsultPhrases = kInsultPhraseTable;

void greetingPool(Session& session) {
  DialogueState& state = session.state;
  // The draw comes before the limit checks, so replyPick changes even on the greeting that ends
  // the run.
  std::size_t row = drawRow(session, kGreetingReplies.size());
  if (state.greetingCount > kGreetingLimit - 1) session.console.printLine(kGreetedTooOften);
  // A count of 6 passes both tests: the complaint and the last words are printed, and a key is
  // awaited before the run ends.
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
  // The range expression is evaluated once, so both lines come from the same drawn row.
  for (const Big5Literal& line : kInsultReplies[drawRow(session, std::size(kInsultReplies))])
    if (!line.utf8().empty()) session.console.printLine(line);
}

}  // namespace vx
