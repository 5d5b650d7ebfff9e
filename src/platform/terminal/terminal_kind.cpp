#include "platform/terminal/terminal_kind.h"

#include <unistd.h>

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

}  // namespace

TerminalKind terminalKindOf(const char* term) {
  if (term == nullptr || *term == '\0') return {false, {}};
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) return {true, kAnsiNormalKeys};
  TerminalKind kind{!stringCapability("cup").empty(), stringCapability("rmkx")};
  del_curterm(cur_term);
  return kind;
}

}  // namespace vx
