#include "platform/shell/system_shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/shell/command_wait.h"
#include "platform/shell/directory_report.h"
#include "runtime/signals_ignored.h"
#include "state/errors.h"

extern char** environ;

namespace vx {

namespace {

// Long enough for an exit trap to report, short enough that a command which ignores the signal
// does not keep the run.
constexpr auto kPassedOnWait = std::chrono::seconds(1);

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The line is the end of the interpreter's own -c text, on its first line: the interpreter
// meets its end of text right after the line, whatever the line ends with, and its messages
// read as they would for the line alone. The exit trap reports the directory even after an
// `exit` in the line, and leaves the line's exit status alone. It opens the FIFO for reading and
// writing, which never waits, so that it ends also when the program has gone without reading.
std::string scriptFor(const std::string& line, const DirectoryReport* report) {
  if (!report) return line;
  return "trap " + shellQuoted("pwd 2>/dev/null 1<>" + shellQuoted(report->path())) + " EXIT; " +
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
CommandEnd endOf(int status) {
  bool interrupted = (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) ||
                     (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT);
  return interrupted ? CommandEnd::Interrupted : CommandEnd::Finished;
}

// Where the program leads its process group, the group is the command's job, and the command's
// own children get the signal too (the program, which ends by it anyway, with them). A stopped
// command is continued to take it.
void passOn(int signal, pid_t child) {
  ::kill(child, signal);
  if (::getpgrp() == ::getpid()) ::kill(0, signal);
  ::kill(child, SIGCONT);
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

SystemShell::SystemShell(LocaleText& text) : text_(text) { DirectoryReport::removeLeftovers(); }

CommandEnd SystemShell::run(const Big5Text& line) {
  std::string shell = interpreter();
  std::string command = text_.fromBig5(line);
  // Made for each command, so that the private directory is there only while one runs.
  std::unique_ptr<DirectoryReport> report = DirectoryReport::open();
  SpawnSetup setup;
  std::string script = scriptFor(command, report.get());
  char* argv[] = {shell.data(), const_cast<char*>("-c"), script.data(), nullptr};
  // SIGINT and SIGQUIT reach the child, not the program, while the program waits for it.
  SignalsIgnored ignored{SIGINT, SIGQUIT};
  CommandWait wait;
  // A command may leave the input it shares with the program not blocking, for the program and
  // for whoever reads the input after it.
  int inputFlags = ::fcntl(STDIN_FILENO, F_GETFL);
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
  int signal = wait.untilEnded(child, report.get());
  if (inputFlags >= 0) ::fcntl(STDIN_FILENO, F_SETFL, inputFlags);
  if (signal) {
    passOn(signal, child);
    wait.endsWithin(child, report.get(), kPassedOnWait);
    throw RunSignalled{signal};
  }
  CommandEnd end = endOf(wait.status());
  if (!report) return end;
  std::string named = report->take();
  if (!named.empty() && named.back() == '\n') named.pop_back();
  if (!named.empty()) follow(named);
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
