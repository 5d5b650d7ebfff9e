#include "platform/terminal/terminal_kind.h"

#include <cstdlib>
#include <string_view>

#include "host/terminal_device.h"

namespace vx {

namespace {

// The normal cursor keys (DECCKM off) and the numeric keypad.
constexpr const char* kAnsiNormalKeys = "\x1b[?1l\x1b>";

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
  auto entry = host::terminfoOf(term);
  if (!entry) return {true, kAnsiNormalKeys, rowsOnResizeOf(term)};
  return {entry->placesCursor, entry->keypadOff, rowsOnResizeOf(term)};
}

}  // namespace vx
