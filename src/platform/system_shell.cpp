#include "platform/system_shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "state/errors.h"

extern char** environ;

namespace vx {

namespace {

constexpr int kReportFd = 9;

// The line runs as the interpreter's own -c command, on its first line (so that the
// interpreter's messages read as they would for the line alone), in a group that closes the
// report descriptor; when the interpreter exits it writes its directory there, and its exit
// status stays the line's.
std::string scriptFor(const std::string& line) {
  return "trap 'pwd >&9' EXIT; { " + line + "\n} 9>&-";
}

std::string interpreter() {
  const char* comspec = std::getenv("COMSPEC");
  return comspec && *comspec ? comspec : "/bin/sh";
}

// SIGINT and SIGQUIT reach the child, not the program, while the program waits for it.
class SignalsIgnored {
 public:
  SignalsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &interrupt_);
    sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~SignalsIgnored() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
  }

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

class SpawnSetup {
 public:
  explicit SpawnSetup(int reportFd) {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, reportFd, kReportFd);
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
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

struct ReportPipe {
  int read = -1;
  int write = -1;
  ~ReportPipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
};

// A pipe whose write end is not the report descriptor itself, which dup2 would leave
// close-on-exec.
bool openReportPipe(ReportPipe& pipe) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  pipe.read = fds[0];
  pipe.write = fds[1];
  if (pipe.write == kReportFd) {
    pipe.write = ::fcntl(fds[1], F_DUPFD_CLOEXEC, kReportFd + 1);
    ::close(fds[1]);
  }
  return pipe.write >= 0;
}

std::string drain(int fd) {
  std::string report;
  char chunk[4096];
  ssize_t got;
  while ((got = ::read(fd, chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR))
    if (got > 0) report.append(chunk, static_cast<std::size_t>(got));
  return report;
}

void waitFor(pid_t child) {
  int status;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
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

void SystemShell::run(const Big5Text& line) {
  std::string shell = interpreter();
  std::string command = text_.fromBig5(line);
  ReportPipe pipe;
  if (!openReportPipe(pipe)) raiseError(ErrorCode::IllegalFunctionCall);
  SpawnSetup setup(pipe.write);
  std::string script = scriptFor(command);
  char* argv[] = {shell.data(), const_cast<char*>("-c"), script.data(), nullptr};
  SignalsIgnored ignored;
  pid_t child;
  int error = posix_spawnp(&child, shell.c_str(), &setup.actions, &setup.attributes, argv, environ);
  ::close(pipe.write);
  pipe.write = -1;
  if (error != 0)
    raiseError(error == ENOMEM ? ErrorCode::OutOfMemory : ErrorCode::IllegalFunctionCall);
  waitFor(child);
  std::string report = drain(pipe.read);
  if (!report.empty() && report.back() == '\n') report.pop_back();
  if (!report.empty()) follow(report);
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
