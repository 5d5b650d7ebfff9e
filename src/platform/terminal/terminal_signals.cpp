#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>

#include "host/command_shell.h"
#include "host/ending_signal.h"
#include "host/raw_mode.h"
#include "host/signals.h"

namespace vx {

namespace {

constexpr int kPassedOn[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kWhileReading[] = {SIGTSTP, SIGCONT, SIGWINCH};
// Every signal whose default action ends the program, the real-time ones aside.
constexpr int kFatal[] = {
    SIGQUIT, SIGSEGV, SIGBUS,    SIGFPE,  SIGILL,    SIGABRT, SIGTRAP, SIGSYS,
    SIGUSR1, SIGUSR2, SIGALRM,   SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
#ifdef __linux__
    SIGIO,   SIGPWR,  SIGSTKFLT,  // elsewhere the first is ignored and the others are missing
#endif
};
constexpr int kSignalLimit = 65;

// Shared with the handlers, hence outside the object.
int wakePipe[2] = {-1, -1};
volatile std::sig_atomic_t commandRunning = 0;
volatile std::sig_atomic_t noteWritten = 0;
volatile std::sig_atomic_t resetColours = 0;
std::optional<host::SignalDisposition> caught[kSignalLimit];

void passOn(int signal) {
  if (signal == SIGINT && commandRunning) return;
  if (signal == SIGTERM || signal == SIGHUP) host::noteEndingSignal(signal);
  int savedErrno = errno;
  auto note = static_cast<unsigned char>(signal);
  [[maybe_unused]] ssize_t written = ::write(wakePipe[1], &note, 1);
  noteWritten = 1;
  errno = savedErrno;
}

void dieRestored(int signal) {
  if (signal == SIGQUIT && commandRunning) return;
  host::restoreTerminalInHandler();
  host::removeShellFilesInHandler();
  if (resetColours) [[maybe_unused]]
    ssize_t written = ::write(STDOUT_FILENO, "\x1b[0m", 4);
  host::takeDefaultAction(signal);
}

void install(int signal, host::SignalHandler handler) {
  caught[signal].emplace(signal, handler);
  if (caught[signal]->leftIgnored()) caught[signal].reset();
}

void uninstall(int signal) { caught[signal].reset(); }

}  // namespace

TerminalSignals::TerminalSignals(bool colours) {
  resetColours = colours;
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) < 0) return;
  for (int signal : kPassedOn) install(signal, passOn);
  for (int signal : kFatal) install(signal, dieRestored);
}

TerminalSignals::~TerminalSignals() {
  for (int signal : kWhileReading) uninstall(signal);
  for (int signal : kPassedOn) uninstall(signal);
  for (int signal : kFatal) uninstall(signal);
  for (int& fd : wakePipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int TerminalSignals::wakeFd() const { return wakePipe[0]; }

// Cleared before the pipe is read, so that a signal arriving meanwhile leaves it raised.
int TerminalSignals::take() {
  noteWritten = 0;
  unsigned char note;
  if (::read(wakePipe[0], &note, 1) != 1) return 0;
  noteWritten = 1;  // there may be more
  return note;
}

bool TerminalSignals::mayWait() const { return noteWritten; }

void TerminalSignals::setCommandRunning(bool running) { commandRunning = running; }

void TerminalSignals::setReading(bool reading) {
  if (wakePipe[0] < 0) return;
  for (int signal : kWhileReading) {
    if (reading)
      install(signal, passOn);
    else
      uninstall(signal);
  }
}

void TerminalSignals::stopProgram() { host::stopAsByDefault(); }

void endBySignal(int signal) { host::endBySignal(signal); }

}  // namespace vx
