#include "platform/terminal/host_terminal.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/terminal/pipe_terminal.h"
#include "platform/terminal/terminal_kind.h"
#include "platform/terminal/tty_terminal.h"

namespace vx {

HostTerminal openHostTerminal(Charset& charset, LineHistory* history, NameCompleter* completer) {
  bool outputIsTerminal = isatty(STDOUT_FILENO);
  TerminalKind kind = outputIsTerminal ? terminalKindOf(std::getenv("TERM")) : TerminalKind{};
  bool movesCursor = outputIsTerminal && kind.movesCursor;
  const char* noColour = std::getenv("NO_COLOR");
  bool colours = movesCursor && !(noColour && *noColour);
  HostTerminal host;
  host.screen = std::make_unique<ScreenOutput>(STDOUT_FILENO, charset, movesCursor, colours);
  if (outputIsTerminal && isatty(STDIN_FILENO))
    host.terminal = std::make_unique<TtyTerminal>(STDIN_FILENO, *host.screen, charset, colours,
                                                  kind, history, completer);
  else
    host.terminal = std::make_unique<PipeTerminal>(STDIN_FILENO, *host.screen, charset, colours);
  return host;
}

}  // namespace vx
