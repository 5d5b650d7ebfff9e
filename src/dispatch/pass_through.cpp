#include "dispatch/pass_through.h"

#include "runtime/music.h"
#include "runtime/screen/console.h"
#include "runtime/shell.h"
#include "state/big5_literal.h"
#include "state/big5_text.h"

namespace vx {

namespace {
const Big5Literal kZeroByteRefused = "這行裡有零字元,系統的命令列放不進去,這次不執行了"_big5;
}

void captureWorkDir(Session& session) { session.state.workDir = session.shell.currentDirectory(); }

void passToDos(Session& session) {
  const Big5Text& line = session.state.inputLine;
  if (line.empty()) return;
  // The system's command line ends at a zero byte: the line would run cut short.
  if (line.find('\0') != Big5Text::npos) {
    session.console.printLine(kZeroByteRefused);
    return;
  }
  session.music.stop();
  session.console.suspendForCommand();
  CommandEnd end = session.shell.run(line);
  session.console.resumeAfterCommand(end);
  captureWorkDir(session);
}

}  // namespace vx
