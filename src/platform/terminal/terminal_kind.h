#pragma once

#include <string>

namespace vx {

// What a terminal does with the rows on its screen when its window changes size: xterm and st
// keep each where it was; tmux, screen, kitty, urxvt and VTE's terminals wrap their lines anew at
// the new width, the cursor going along with the character it stood on.
enum class RowsOnResize { Kept, Rewrapped };

// What the user's terminal can do, as its terminfo entry says.
struct TerminalKind {
  // The cursor can be put anywhere: colours, cursor reports, and an editor that moves over the
  // line. Without it the line is edited at its end only.
  bool movesCursor = true;
  // Puts the cursor keys and the keypad in normal mode, the mode the keys are decoded in.
  std::string normalKeys;
  // As far as the terminal's name and the variables it sets tell.
  RowsOnResize rowsOnResize = RowsOnResize::Kept;
};

// `term` is $TERM. Unset, empty, or an entry without cursor addressing (dumb) moves no cursor;
// a name the terminfo database does not know is taken for a terminal of the ANSI kind.
TerminalKind terminalKindOf(const char* term);

}  // namespace vx
