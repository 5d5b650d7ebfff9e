/*
 * Draws a random row for a reply pool and prints it, and runs the greeting pool, which loses
 * patience as greetings add up and at last ends the run.
 */
#include "replies/reply_pools.h"

#include "runtime/clock.h"
#include "runtime/numbers.h"
#include "state/errors.h"

namespace vx {

namespace {

const Big5Literal kGreetedTooOften = "你幹嘛一直問好呀..我很好啦"_big5;
const Big5Literal kLastWords = "真是無聊,只會問好,不跟你說了..."_big5;

constexpr Single kGreetingLimit = 6;

}  // namespace

std::size_t drawRow(Session& session, std::size_t rows) {
  session.random.reseed(static_cast<double>(clockSeconds(session.clock)));
  Single draw = session.random.nextRandom() * static_cast<Single>(rows);
  // A draw of 2.5 makes `replyPick` 3, counted from 1, and returns index 2.
  session.state.replyPick = floorOf(draw) + 1;
  return static_cast<std::size_t>(toInteger(session.state.replyPick) - 1);
}

void printReply(Console& console, const Big5Literal& line) { console.printLine(line); }

void printReply(Console& console, const TwoLineReply& reply) {
  console.printLine(reply.first);
  // An empty second line is skipped, so no blank line appears.
  if (!reply.second.utf8().empty()) console.printLine(reply.second);
}

void greetingPool(Session& session) {
  DialogueState& state = session.state;
  std::size_t row = drawRow(session, kGreetingReplies.size());
  // Counting from 0, six greetings get a pool reply; the seventh finds the count at 6, prints both
  // complaints and ends the run after a key.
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

}  // namespace vx
