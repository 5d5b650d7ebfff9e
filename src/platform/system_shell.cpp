#include "platform/system_shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

extern char** environ;

namespace vx {

void SystemShell::run(const Big5Text& line) {
  const char* comspec = std::getenv("COMSPEC");
  std::string interpreter = comspec && *comspec ? comspec : "/bin/sh";
  std::string command = line;
  char* argv[] = {interpreter.data(), const_cast<char*>("-c"), command.data(), nullptr};
  pid_t child;
  if (posix_spawnp(&child, interpreter.c_str(), nullptr, nullptr, argv, environ) != 0) return;
  int status;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

Big5Text SystemShell::currentDirectory() {
  char* cwd = getcwd(nullptr, 0);
  std::string directory = cwd ? cwd : "";
  std::free(cwd);
  return charset_.toBig5(directory);
}

}  // namespace vx
