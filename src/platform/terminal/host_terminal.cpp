#include "platform/terminal/host_terminal.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/terminal/pipe_terminal.h"
#include "platform/terminal/tty_terminal.h"

namespace vx {

HostTerminal openHostTerminal(Charset& charset) {
  bool outputIsTerminal = isatty(STDOUT_FILENO);
  const char* noColour = std::getenv("NO_COLOR");
  bool colours = outputIsTerminal && !(noColour && *noColour);
  HostTerminal host;
  host.screen = std::make_unique<ScreenOutput>(STDOUT_FILENO, charset, outputIsTerminal, colours);
  if (outputIsTerminal && isatty(STDIN_FILENO))
    host.terminal = std::make_unique<TtyTerminal>(STDIN_FILENO, *host.screen, charset, colours);
  else
    host.terminal = std::make_unique<PipeTerminal>(STDIN_FILENO, *host.screen, charset, colours);
  return host;
}

}  // namespace vx
