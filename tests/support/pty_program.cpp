/*
 * Runs the built program on a pseudo-terminal and lets a test type to it, watch its screen and
 * learn how it ended. The constructor forks, and the child side sets up session, process group and
 * descriptors before it executes the program. Output is read only inside pump, which feeds the
 * emulated screen and sends the emulator's replies back as typing, so the waiting methods call it
 * in short slices until their condition or deadline comes. This process keeps the slave end open
 * as well, to read the terminal's settings and to write as another program would.
 */
#include "support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>

#include "support/program_run.h"

namespace vx::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as a wait without end.
int millisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// In the program's process: a process group of its own in the foreground, then the program.
[[noreturn]] void startProgram(int slave, const std::string& directory,
                               const std::vector<std::string>& arguments, const PtyWindow& window,
                               const std::vector<std::string>& variables) {
  // A background process that calls tcsetpgrp is sent SIGTTOU, which would stop it here. The
  // default is restored afterwards because an ignored signal stays ignored across exec.
  std::signal(SIGTTOU, SIG_IGN);
  setpgid(0, 0);
  tcsetpgrp(slave, getpid());
  std::signal(SIGTTOU, SIG_DFL);
  for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
  // A slave numbered 0 to 2 is itself one of the standard descriptors and must stay open.
  if (slave > 2) close(slave);
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  std::string path = std::string("PATH=") + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
  // No user's table can be made below /dev/null, so a run without a table reports it.
  std::string term = "TERM=" + window.term;
  // A variable the test gives stands in for the fixed one of its name.
  std::vector<const char*> environment;
  for (const std::string& variable : variables) environment.push_back(variable.c_str());
  for (std::string_view fixed :
       {std::string_view("LANG=C.UTF-8"), std::string_view(term), std::string_view(path),
        std::string_view("XDG_DATA_HOME=/dev/null")}) {
    // The name keeps its equals sign, so that "TERM=" is not taken as given by a variable such as
    // "TERMINAL=x".
    std::string_view name = fixed.substr(0, fixed.find('=') + 1);
    bool given = std::any_of(variables.begin(), variables.end(), [&](const std::string& variable) {
      return variable.starts_with(name);
    });
    if (!given) environment.push_back(fixed.data());
  }
  environment.push_back(nullptr);
  execBuiltProgram(directory, arguments, const_cast<char* const*>(environment.data()));
}

// In the stand-in for the shell: the session's leader, which waits for the program and passes
// on how it ended.
[[noreturn]] void runSession(int slave, int report, const std::string& directory,
                             const std::vector<std::string>& arguments, const PtyWindow& window,
                             const std::vector<std::string>& variables) {
  // Only a session leader can take a controlling terminal, so setsid has to come before the ioctl.
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  pid_t program = fork();
  if (program == 0) startProgram(slave, directory, arguments, window, variables);
  // Set here as well as in the child, so the group exists whichever of the two runs first.
  setpgid(program, program);
  [[maybe_unused]] ssize_t written = write(report, &program, sizeof program);
  close(report);
  int status = 0;
  while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
  }
  // _exit skips the exit handlers and stdio buffers copied from the test process. A program ended
  // by SIGKILL (9) gives 137.
  _exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
}

}  // namespace

// Line speeds are left out of the comparison.
bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Each early return leaves both process ids at -1, which signal, waitForExit and the destructor
// check before they use them.
PtyProgram::PtyProgram(const std::string& directory, std::vector<std::string> arguments,
                       PtyWindow window, std::vector<std::string> variables,
                       std::string_view typedAhead)
    : answersRequests_(window.answersRequests), screen_(24, window.columns) {
  if (std::none_of(variables.begin(), variables.end(),
                   [](const std::string& variable) { return variable.starts_with("HOME="); }))
    variables.push_back("HOME=" + home_.path());
  winsize size{24, static_cast<unsigned short>(window.columns), 0, 0};
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Taken before any fork, so the program cannot have changed them yet.
  tcgetattr(slave_, &initial_);
  if (!typedAhead.empty() && write(master_, typedAhead.data(), typedAhead.size()) < 0) return;
  int report[2];
  if (pipe(report) != 0) return;
  if (window.programLeadsSession) {
    close(report[0]);
    close(report[1]);
    // One process plays both parts here, so waitForExit reaps the program directly and no pipe has
    // to carry its id.
    parent_ = program_ = fork();
    if (program_ == 0) {
      close(master_);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      startProgram(slave_, directory, arguments, window, variables);
    }
    return;
  }
  parent_ = fork();
  if (parent_ == 0) {
    close(master_);
    close(report[0]);
    runSession(slave_, report[1], directory, arguments, window, variables);
  }
  // While this process held the write end itself, the read below could never see end of file if
  // the child died before reporting.
  close(report[1]);
  if (read(report[0], &program_, sizeof program_) != sizeof program_) program_ = -1;
  close(report[0]);
}

PtyProgram::~PtyProgram() {
  // Once a status is stored the process has been reaped and its id may belong to another, so
  // nothing is killed then.
  if (!status_ && parent_ > 0) {
    if (program_ > 0) kill(program_, SIGKILL);
    kill(parent_, SIGKILL);
    waitpid(parent_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtyProgram::type(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtyProgram::resize(int columns) {
  // Output already waiting was drawn for the old width, so a chunk of it is fed before the
  // emulator changes size.
  pump(0ms);
  screen_.resize(24, columns);
  winsize size{24, static_cast<unsigned short>(columns), 0, 0};
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyProgram::showOnTerminal(std::string_view bytes) {
  [[maybe_unused]] ssize_t written = write(slave_, bytes.data(), bytes.size());
}

// Makes at most one read of up to 4096 bytes. After hangUp the descriptor is -1, which poll
// ignores, so the call just sleeps for its limit and the waiting loops keep their pace.
void PtyProgram::pump(std::chrono::milliseconds limit) {
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(limit.count())) <= 0) return;
  char bytes[4096];
  ssize_t n = read(master_, bytes, sizeof bytes);
  if (n <= 0) return;
  written_.append(bytes, static_cast<std::size_t>(n));
  screen_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
  // Taken even when they are not sent, so that they do not pile up in the emulator.
  std::string replies = screen_.takeReplies();
  if (answersRequests_) type(replies);
}

bool PtyProgram::waitFor(const std::function<bool(const VtermScreen&)>& holds,
                         std::chrono::milliseconds limit) {
  auto deadline = Clock::now() + limit;
  // The condition is tested before the deadline, so even a zero limit checks the screen once.
  while (!holds(screen_)) {
    if (Clock::now() >= deadline) return false;
    pump(std::chrono::milliseconds(std::min(millisecondsLeft(deadline), 50)));
  }
  return true;
}

bool PtyProgram::waitForText(std::string_view utf8, std::chrono::milliseconds limit) {
  return waitFor([&](const VtermScreen& s) { return s.text().find(utf8) != std::string::npos; },
                 limit);
}

std::optional<int> PtyProgram::waitForExit(std::chrono::milliseconds limit) {
  auto deadline = Clock::now() + limit;
  while (!status_ && parent_ > 0) {
    int status;
    if (waitpid(parent_, &status, WNOHANG) == parent_) {
      status_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
      break;
    }
    if (Clock::now() >= deadline) break;
    // Reading on while waiting keeps the program from blocking on a full terminal buffer before it
    // can exit.
    pump(std::chrono::milliseconds(std::min(millisecondsLeft(deadline), 20)));
  }
  pump(0ms);
  return status_;
}

std::optional<int> PtyProgram::pressKeyUntilExit(std::chrono::milliseconds limit) {
  auto deadline = Clock::now() + limit;
  while (!status_ && Clock::now() < deadline) {
    type(" ");
    // A try begun just before the deadline still runs its 200 ms, so the whole may overrun the
    // limit by about that much.
    waitForExit(200ms);
  }
  return status_;
}

bool PtyProgram::waitForState(char state, std::chrono::milliseconds limit) {
  auto deadline = Clock::now() + limit;
  for (;;) {
    std::ifstream stat("/proc/" + std::to_string(program_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name stands in parentheses and may hold some itself, so the last one counts: in
    // "42 (a) b) T 1" it is at index 8 and the state at 10.
    auto close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == state)
      return true;
    if (Clock::now() >= deadline) return false;
    pump(10ms);
  }
}

bool PtyProgram::waitForCommand(std::chrono::milliseconds limit) {
  auto deadline = Clock::now() + limit;
  // Lists the children started by the program's main thread; the file is empty while there are
  // none.
  std::string children =
      "/proc/" + std::to_string(program_) + "/task/" + std::to_string(program_) + "/children";
  for (;;) {
    std::ifstream list(children);
    std::string child;
    if (list >> child) return true;
    if (Clock::now() >= deadline) return false;
    pump(10ms);
  }
}

void PtyProgram::signal(int signal) {
  if (program_ > 0) kill(program_, signal);
}

void PtyProgram::hangUp() {
  // Unread output is lost once the master closes, so a last chunk is collected first.
  pump(0ms);
  if (master_ >= 0) close(master_);
  master_ = -1;
}

termios PtyProgram::settings() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

int PtyProgram::lastRowStartingWith(std::string_view prefix) const {
  for (int row = 23; row >= 0; --row)
    if (screen_.row(row).starts_with(prefix)) return row;
  return -1;
}

}  // namespace vx::testing
