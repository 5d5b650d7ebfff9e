#include "platform/system_shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "runtime/signals_ignored.h"
#include "state/errors.h"

extern char** environ;

namespace vx {

namespace {

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The line is the end of the interpreter's own -c text, on its first line: the interpreter
// meets its end of text right after the line, whatever the line ends with, and its messages
// read as they would for the line alone. The exit trap reports the directory even after an
// `exit` in the line, and leaves the line's exit status alone.
std::string scriptFor(const std::string& line, const DirectoryReport* report) {
  if (!report) return line;
  return "trap " + shellQuoted("pwd 2>/dev/null >" + shellQuoted(report->path())) + " EXIT; " +
         line;
}

std::string interpreter() {
  const char* comspec = std::getenv("COMSPEC");
  return comspec && *comspec ? comspec : "/bin/sh";
}

class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnSetup() { posix_spawnattr_destroy(&attributes); }
  posix_spawnattr_t attributes;
};

// The interpreter reports a command the interrupt ended with 128 plus the signal's number, or
// is ended by it itself.
CommandEnd waitFor(pid_t child) {
  int status;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  bool interrupted = (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) ||
                     (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT);
  return interrupted ? CommandEnd::Interrupted : CommandEnd::Finished;
}

// The directory as the interpreter would name it: $PWD when it names the current directory.
std::optional<std::string> ownDirectory() {
  const char* pwd = std::getenv("PWD");
  struct stat named, current;
  if (pwd && *pwd == '/' && ::stat(pwd, &named) == 0 && ::stat(".", &current) == 0 &&
      named.st_dev == current.st_dev && named.st_ino == current.st_ino)
    return std::string(pwd);
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) return std::nullopt;
  std::string directory = cwd;
  std::free(cwd);
  return directory;
}

}  // namespace

CommandEnd SystemShell::run(const Big5Text& line) {
  std::string shell = interpreter();
  std::string command = text_.fromBig5(line);
  if (!report_) report_ = DirectoryReport::open();
  SpawnSetup setup;
  std::string script = scriptFor(command, report_.get());
  char* argv[] = {shell.data(), const_cast<char*>("-c"), script.data(), nullptr};
  // SIGINT and SIGQUIT reach the child, not the program, while the program waits for it.
  SignalsIgnored ignored{SIGINT, SIGQUIT};
  pid_t child;
  int error = posix_spawnp(&child, shell.c_str(), nullptr, &setup.attributes, argv, environ);
  if (error != 0) {
    // The report cannot say that the interpreter was the user's own choice, and a wrong one.
    std::string note;
    if (const char* comspec = std::getenv("COMSPEC"); comspec && *comspec)
      note = "vx-dos: COMSPEC=" + std::string(comspec) + " names no POSIX shell that can run (" +
             std::strerror(error) + "); unset COMSPEC to use /bin/sh";
    raiseErrorWithNote(error == ENOMEM ? ErrorCode::OutOfMemory : ErrorCode::IllegalFunctionCall,
                       note);
  }
  CommandEnd end = waitFor(child);
  if (!report_) return end;
  std::string report = report_->take();
  if (!report.empty() && report.back() == '\n') report.pop_back();
  if (!report.empty()) follow(report);
  return end;
}

void SystemShell::follow(const std::string& directory) {
  if (::chdir(directory.c_str()) == 0) {
    directory_ = directory;
    ::setenv("PWD", directory.c_str(), 1);
    return;
  }
  // The directory is gone or out of reach: the next command runs where the program still is.
  directory_ = ownDirectory().value_or(directory);
}

Big5Text SystemShell::currentDirectory() {
  if (directory_.empty()) directory_ = ownDirectory().value_or("");
  return text_.toBig5(directory_);
}

}  // namespace vx
