#pragma once

#include "state/big5_text.h"

namespace vx {

// A command ended on its own, or by the interrupt key (SIGINT), which a terminal echoes as "^C"
// where the command's output stopped.
enum class CommandEnd { Finished, Interrupted };

// Runs command lines through the system's command interpreter and knows the directory the next
// command will run in.
class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Runs `line` and waits for it; a directory change made by the line stays in force.
  virtual CommandEnd run(const Big5Text& line) = 0;
  // The current directory as the command interpreter names it.
  virtual Big5Text currentDirectory() = 0;
};

}  // namespace vx
