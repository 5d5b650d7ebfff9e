#include "platform/terminal/terminal_kind.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

// The terminfo header defines a macro for every capability name; it comes last.
#include <curses.h>
#include <term.h>

namespace vx {

namespace {

// The normal cursor keys (DECCKM off) and the numeric keypad.
constexpr const char* kAnsiNormalKeys = "\x1b[?1l\x1b>";

std::string stringCapability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Inside tmux and screen the name is theirs; kitty and urxvt name themselves; VTE's terminals
// and kitty say who they are in a variable, which xterm, started from one of them, inherits.
RowsOnResize rowsOnResizeOf(std::string_view term) {
  for (std::string_view rewrapping : {"screen", "tmux", "rxvt-unicode", "xterm-kitty"})
    if (term.starts_with(rewrapping)) return RowsOnResize::Rewrapped;
  if (term.starts_with("xterm") && !isSet("XTERM_VERSION") &&
      (isSet("VTE_VERSION") || isSet("KITTY_WINDOW_ID")))
    return RowsOnResize::Rewrapped;
  return RowsOnResize::Kept;
}

}  // namespace

TerminalKind terminalKindOf(const char* term) {
  if (term == nullptr || *term == '\0') return {false, {}};
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK)
    return {true, kAnsiNormalKeys, rowsOnResizeOf(term)};
  TerminalKind kind{!stringCapability("cup").empty(), stringCapability("rmkx"),
                    rowsOnResizeOf(term)};
  del_curterm(cur_term);
  return kind;
}

}  // namespace vx
