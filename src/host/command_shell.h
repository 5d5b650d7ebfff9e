#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/problem.h"

namespace vx::host {

// How a command line ended.
struct CommandEnded {
  // By the interrupt key (SIGINT), as the interpreter tells it.
  bool interrupted = false;
  // SIGTERM or SIGHUP, when one asked the run to end while the line ran: passed on to the line's
  // whole tree, which was given a moment to end.
  int endingSignal = 0;
  // The directory the line ended in, as the interpreter named it; empty when it did not say.
  std::string directory;
};

// The system's command interpreter for the length of a run. A line runs as `interpreter -c LINE`
// in the foreground, with the signals the program changed at their defaults and the interrupt
// and quit keys reaching the line, not the program, while it waits. The interpreter tells the
// directory each line ended in, through files private to the run that every end of the run
// removes.
class CommandShell {
 public:
  // Clears away what the user's runs that are gone left behind.
  CommandShell();
  ~CommandShell();
  CommandShell(const CommandShell&) = delete;
  CommandShell& operator=(const CommandShell&) = delete;

  // `interpreter` names a program (found on PATH without a slash); a problem when it cannot
  // start (Failure::OutOfMemory when memory is short).
  Result<CommandEnded> run(const std::string& interpreter, const std::string& line);

 private:
  struct Report;
  std::unique_ptr<Report> report_;
};

// Makes `path` the program's current directory, and $PWD.
bool enterDirectory(const std::string& path);
// The program's current directory as an interpreter would name it: $PWD when it names it.
std::optional<std::string> directoryAsNamed();

// Removes the run's private files where the run ends at once (a signal that ends the program),
// using only calls that are safe in a signal handler.
void removeShellFilesInHandler();

}  // namespace vx::host
