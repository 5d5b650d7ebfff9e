/*
 * Picks the screen and keyboard handling from what standard input and output are and from TERM and
 * NO_COLOR.
 */
#include "platform/terminal/host_terminal.h"

#include <cstdlib>

#include "host/terminal_device.h"
#include "platform/terminal/pipe_terminal.h"
#include "platform/terminal/terminal_kind.h"
#include "platform/terminal/tty_terminal.h"

namespace vx {

HostTerminal openHostTerminal(Charset& charset, LineHistory* history, NameCompleter* completer) {
  bool outputIsTerminal = host::isTerminal(host::kScreen);
  TerminalKind kind = outputIsTerminal ? terminalKindOf(std::getenv("TERM")) : TerminalKind{};
  bool movesCursor = outputIsTerminal && kind.movesCursor;
  const char* noColour = std::getenv("NO_COLOR");
  // An empty NO_COLOR counts as unset, and a screen that cannot move its cursor gets no colours
  // either way.
  bool colours = movesCursor && !(noColour && *noColour);
  HostTerminal host;
  host.screen = std::make_unique<ScreenOutput>(host::kScreen, charset, movesCursor, colours);
  // Both ends must be terminals for TtyTerminal; with only the input redirected, PipeTerminal
  // still gets a screen that may move its cursor and use colours.
  if (outputIsTerminal && host::isTerminal(host::kKeyboard))
    host.terminal = std::make_unique<TtyTerminal>(host::kKeyboard, *host.screen, charset, colours,
                                                  kind, history, completer);
  else
    host.terminal = std::make_unique<PipeTerminal>(host::kKeyboard, *host.screen, charset, colours);
  return host;
}

}  // namespace vx
