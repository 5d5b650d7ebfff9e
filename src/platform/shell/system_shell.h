#pragma once

#include <string>

#include "host/command_shell.h"
#include "platform/text/locale_text.h"
#include "runtime/shell.h"

namespace vx {

// Runs lines through $COMSPEC or /bin/sh as `interpreter -c LINE`. A child's directory change
// cannot reach its parent here, so the interpreter reports the directory it ended in, and the
// program follows it there. SIGTERM or SIGHUP while a command runs is passed on to it, as a
// shell passes a hang-up on to its jobs, and ends the run (RunSignalled).
class SystemShell : public CommandRunner {
 public:
  // Clears the temporary directory of what the user's runs that are gone left there, and makes
  // the run's own private files there.
  explicit SystemShell(LocaleText& text);
  CommandEnd run(const Big5Text& line) override;
  Big5Text currentDirectory() override;

 private:
  void follow(const std::string& directory);

  LocaleText& text_;
  host::CommandShell shell_;
  std::string directory_;  // as the interpreter named it last; empty before the first command
};

}  // namespace vx
