#pragma once

#include <memory>

#include "platform/terminal/line_history.h"
#include "platform/terminal/name_completion.h"
#include "platform/terminal/screen_output.h"
#include "platform/text/charset.h"
#include "runtime/screen/terminal.h"

namespace vx {

// The screen on standard output and the keyboard on standard input.
struct HostTerminal {
  std::unique_ptr<ScreenOutput> screen;
  std::unique_ptr<Terminal> terminal;
};

// `history`: the lines Up and Down walk on a terminal; none: they beep. `completer`: what Tab
// completes names with on a terminal; none: Tab types blanks.
HostTerminal openHostTerminal(Charset& charset, LineHistory* history, NameCompleter* completer);

// How the shell that runs the lines on this host reads them: on Windows, COMSPEC's cmd.
#ifdef _WIN32
inline constexpr ShellSyntax kHostShellSyntax = ShellSyntax::Cmd;
#else
inline constexpr ShellSyntax kHostShellSyntax = ShellSyntax::Posix;
#endif

}  // namespace vx
