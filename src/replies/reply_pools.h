#pragma once

#include <array>
#include <cstddef>

#include "runtime/screen/console.h"
#include "state/big5_literal.h"
#include "state/session.h"

namespace vx {

// The routes whose reply is drawn at random from a pool. A pool draws from as many rows as its
// table holds, so a row added to a table can be drawn; a new pool is a table here and a route
// row whose handler is `replyFromPool<kItsTable>`.

// A reply of one line, or of two when the second is not empty.
struct TwoLineReply {
  Big5Literal first;
  Big5Literal second = ""_big5;
};

inline constexpr std::array kGreetingReplies = {
    "好呀"_big5,   "你好呀"_big5, "我很好呀"_big5, "你好嗎?"_big5, "還好呀"_big5,
    "不錯呀"_big5, "普通"_big5,   "還過的去"_big5, "老樣子"_big5,  "我很好"_big5};

inline constexpr std::array kInsultReplies = {
    TwoLineReply{"捨小"_big5},
    TwoLineReply{"我塞你老母"_big5},
    TwoLineReply{"靠腰壘................幹"_big5},
    TwoLineReply{"幹你娘"_big5},
    TwoLineReply{"我幹你全家"_big5},
    TwoLineReply{"來呀...幹架呀.俗辣"_big5},
    TwoLineReply{"你以為我怕你呀!"_big5},
    TwoLineReply{"不爽嗎?"_big5},
    TwoLineReply{"幹.你這白爛"_big5},
    TwoLineReply{"你再罵一句試試看!!!"_big5, "我會放病毒喔"_big5},
    TwoLineReply{"我幹"_big5},
    TwoLineReply{"我幹你老師勒"_big5},
    TwoLineReply{"我操你媽勒"_big5},
    TwoLineReply{"你再罵呀...我會要你看不到明天"_big5},
    TwoLineReply{"小心我扁你喔.."_big5, "幹不爽嗎?"_big5},
};

// Draws a row of a pool of `rows` into replyPick, after reseeding the generator from the clock,
// and gives its 0-based index.
std::size_t drawRow(Session& session, std::size_t rows);

void printReply(Console& console, const Big5Literal& line);
void printReply(Console& console, const TwoLineReply& reply);

// One reply drawn from `pool` and printed.
template <const auto& pool>
void replyFromPool(Session& session) {
  printReply(session.console, pool[drawRow(session, pool.size())]);
}

// A how-are-you greeting: one reply from kGreetingReplies; the sixth greeting of a run ends it.
void greetingPool(Session& session);

}  // namespace vx
