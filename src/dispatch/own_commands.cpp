/*
 * Prints the farewell and the version display in colour 11 and sets colour 7 again afterwards;
 * only the farewell goes on to end the run.
 */
#include "dispatch/own_commands.h"

#include "runtime/screen/console.h"
#include "state/big5_literal.h"
#include "state/errors.h"

namespace vx {

namespace {
const Big5Literal kReleased = "VX_DOS Version 1.0 釋放成功"_big5;
}

void quitCommand(Session& session) {
  Console& console = session.console;
  console.setForeground(11);
  console.printLine({});
  console.printLine("Thank you run vx-dos"_ascii);
  console.printLine({});
  console.printLine(kReleased);
  console.printLine({});
  // The colour must be restored before endRun, since control does not come back from it.
  console.setForeground(7);
  endRun();
}

void versionCommand(Session& session) {
  Console& console = session.console;
  console.setForeground(11);
  console.printLine({});
  console.printLine("VX_DOS Version 1.0"_ascii);
  console.setForeground(7);
  console.printLine({});
}

}  // namespace vx
