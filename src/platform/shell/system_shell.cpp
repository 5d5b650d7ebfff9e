#include "platform/shell/system_shell.h"

#include <cstdlib>

#include "state/errors.h"

namespace vx {

namespace {

std::string interpreter() {
  const char* comspec = std::getenv("COMSPEC");
  return comspec && *comspec ? comspec : "/bin/sh";
}

}  // namespace

SystemShell::SystemShell(LocaleText& text) : text_(text) {}

CommandEnd SystemShell::run(const Big5Text& line) {
  auto ended = shell_.run(interpreter(), text_.fromBig5(line));
  if (!ended) {
    // The report cannot say that the interpreter was the user's own choice, and a wrong one.
    std::string note;
    if (const char* comspec = std::getenv("COMSPEC"); comspec && *comspec)
      note = "vx-dos: COMSPEC=" + std::string(comspec) + " names no POSIX shell that can run (" +
             ended.problem().reason + "); unset COMSPEC to use /bin/sh";
    raiseErrorWithNote(ended.problem().failure == host::Failure::OutOfMemory
                           ? ErrorCode::OutOfMemory
                           : ErrorCode::IllegalFunctionCall,
                       note);
  }
  if (ended->endingSignal) throw RunSignalled{ended->endingSignal};
  if (!ended->directory.empty()) follow(ended->directory);
  return ended->interrupted ? CommandEnd::Interrupted : CommandEnd::Finished;
}

void SystemShell::follow(const std::string& directory) {
  if (host::enterDirectory(directory)) {
    directory_ = directory;
    return;
  }
  // The directory is gone or out of reach: the next command runs where the program still is.
  directory_ = host::directoryAsNamed().value_or(directory);
}

Big5Text SystemShell::currentDirectory() {
  if (directory_.empty()) directory_ = host::directoryAsNamed().value_or("");
  return text_.toBig5(directory_);
}

}  // namespace vx
