#include "host/command_shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "host/posix/changed_signals.h"
#include "host/posix/command_wait.h"
#include "host/posix/directory_report.h"
#include "host/signals.h"

namespace vx::host {

namespace {

using posix::CommandWait;
using posix::DirectoryReport;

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

// vfork and exec, with every signal held back until the child has put the program's own
// dispositions back to the defaults: no handler of the program's ever runs in the child, which
// shares its memory, and the signals the program never changed cost nothing. 0 and the child,
// or the error.
int start(const std::string& interpreter, char* const argv[], pid_t* child) {
  sigset_t all, before, none;
  sigfillset(&all);
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  volatile int execError = 0;  // shared with the child until it execs
  pid_t made = ::vfork();
  if (made == 0) {
    posix::defaultChangedSignalsInChild();
    sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execvp(interpreter.c_str(), argv);
    execError = errno;
    ::_exit(127);
  }
  int error = made < 0 ? errno : execError;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (made > 0 && error != 0) ::waitpid(made, nullptr, 0);
  *child = made;
  return error;
}

// The interpreter reports a command the interrupt ended with 128 plus the signal's number, or
// is ended by it itself.
bool interruptedBy(int status) {
  return (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) ||
         (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT);
}

// Where the program leads its process group, the group is the command's job, and the command's
// own children get the signal too (the program, which ends by it anyway, with them). A stopped
// command is continued to take it.
void passOn(int signal, pid_t child) {
  ::kill(child, signal);
  if (::getpgrp() == ::getpid()) ::kill(0, signal);
  ::kill(child, SIGCONT);
}

}  // namespace

struct CommandShell::Report {
  std::unique_ptr<DirectoryReport> files;
};

CommandShell::CommandShell() : report_(std::make_unique<Report>()) {
  DirectoryReport::removeLeftovers();
  report_->files = DirectoryReport::open();
}

CommandShell::~CommandShell() = default;

Result<CommandEnded> CommandShell::run(const std::string& interpreter, const std::string& line) {
  DirectoryReport* report = report_->files.get();
  std::string shell = interpreter;
  std::string script = scriptFor(line, report);
  char* argv[] = {shell.data(), const_cast<char*>("-c"), script.data(), nullptr};
  // SIGINT and SIGQUIT reach the child, not the program, while the program waits for it.
  SignalDisposition interruptIgnored(SIGINT), quitIgnored(SIGQUIT);
  CommandWait wait;
  // A command may leave the input it shares with the program not blocking, for the program and
  // for whoever reads the input after it.
  int inputFlags = ::fcntl(STDIN_FILENO, F_GETFL);
  pid_t child;
  if (int error = start(shell, argv, &child))
    return Problem{error == ENOMEM ? Failure::OutOfMemory : Failure::Other, std::strerror(error)};
  CommandEnded ended;
  ended.endingSignal = wait.untilEnded(child, report);
  if (inputFlags >= 0) ::fcntl(STDIN_FILENO, F_SETFL, inputFlags);
  if (ended.endingSignal) {
    passOn(ended.endingSignal, child);
    wait.endsWithin(child, report, kPassedOnWait);
    return ended;
  }
  ended.interrupted = interruptedBy(wait.status());
  if (!report) return ended;
  ended.directory = report->take();
  if (!ended.directory.empty() && ended.directory.back() == '\n') ended.directory.pop_back();
  return ended;
}

bool enterDirectory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) return false;
  ::setenv("PWD", path.c_str(), 1);
  return true;
}

std::optional<std::string> directoryAsNamed() {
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

}  // namespace vx::host
