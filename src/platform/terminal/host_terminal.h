#pragma once

#include <memory>

#include "platform/charset.h"
#include "platform/terminal/screen_output.h"
#include "runtime/screen/terminal.h"

namespace vx {

// The screen on standard output and the keyboard on standard input.
struct HostTerminal {
  std::unique_ptr<ScreenOutput> screen;
  std::unique_ptr<Terminal> terminal;
};

HostTerminal openHostTerminal(Charset& charset);

}  // namespace vx
