#pragma once

#include <memory>

#include "platform/terminal/line_history.h"
#include "platform/terminal/screen_output.h"
#include "platform/text/charset.h"
#include "runtime/screen/terminal.h"

namespace vx {

// The screen on standard output and the keyboard on standard input.
struct HostTerminal {
  std::unique_ptr<ScreenOutput> screen;
  std::unique_ptr<Terminal> terminal;
};

// `history`: the lines Up and Down walk on a terminal; none: they beep.
HostTerminal openHostTerminal(Charset& charset, LineHistory* history);

}  // namespace vx
