/*
 * Sets up a session and then reads and dispatches lines in an endless loop. The prompt is built
 * from state.workDir in each round, so a directory changed by a dispatched line shows in the next
 * one.
 */
#include "prompt/run_program.h"

#include <optional>

#include "dictionary/word_table.h"
#include "dispatch/dispatcher.h"
#include "dispatch/pass_through.h"
#include "runtime/screen/console.h"
#include "state/big5_literal.h"

namespace vx {

namespace {

const Big5Literal kBannerTitle = "啟動 VX-DOS Version 1.0"_big5;
const Big5Literal kBannerHint = "在提示號陪你聊天的程式,輸入 qvx-dos 結束"_big5;

void showBanner(Console& console) {
  console.setForeground(11);
  console.printLine(kBannerTitle);
  console.printLine(kBannerHint);
  console.setForeground(7);
}

}  // namespace

void runProgram(Session& session) {
  DialogueState& state = session.state;
  loadDictionary(session);
  state.greetingCount = 1;
  state.greetedFlag = 0;
  showBanner(session.console);
  captureWorkDir(session);
  for (;;) {
    session.console.printContinuing(state.workDir + ">"_ascii, TextOrigin::Outside);
    std::optional<Big5Text> line = session.console.inputFields({});
    // A refused line is not dispatched: state.inputLine keeps the former one and the prompt comes
    // again.
    if (!line) continue;
    state.inputLine = *line;
    dispatchLine(session);
  }
}

}  // namespace vx
