#include "dispatch/pass_through.h"

#include "runtime/music.h"
#include "runtime/screen/console.h"
#include "runtime/shell.h"
#include "state/big5_text.h"

namespace vx {

void captureWorkDir(Session& session) { session.state.workDir = session.shell.currentDirectory(); }

void passToDos(Session& session) {
  const Big5Text& line = session.state.inputLine;
  if (line.empty()) return;
  session.music.stop();
  session.console.suspendForCommand();
  session.shell.run(line);
  session.console.resumeAfterCommand();
  captureWorkDir(session);
}

}  // namespace vx
