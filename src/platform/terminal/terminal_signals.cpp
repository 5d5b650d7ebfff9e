/*
 * Splits signals into two paths: passOn leaves a note that ordinary code collects later through
 * take(), while dieRestored puts the terminal back inside the handler and lets the signal end the
 * program. The object holds no data of its own; the state is the file-level flags and handler
 * slots. Notes are opened before the first handler is installed and closed after the last is
 * removed, since passOn writes to them.
 */
#include "platform/terminal/terminal_signals.h"

#include <csignal>
#include <optional>

#include "host/command_shell.h"
#include "host/ending_signal.h"
#include "host/raw_mode.h"
#include "host/signals.h"
#include "host/terminal_device.h"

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
// Signal numbers index caught directly, so each one listed above must stay below this.
constexpr int kSignalLimit = 65;

// Shared with the handlers, hence outside the object.
volatile std::sig_atomic_t commandRunning = 0;
volatile std::sig_atomic_t noteWritten = 0;
volatile std::sig_atomic_t resetColours = 0;
std::optional<host::SignalDisposition> caught[kSignalLimit];

void passOn(int signal) {
  if (signal == SIGINT && commandRunning) return;
  if (signal == SIGTERM || signal == SIGHUP) host::noteEndingSignal(signal);
  host::leaveSignalNote(signal);
  noteWritten = 1;
}

// A handler may interrupt a half-changed string, so the colour reset is written directly instead
// of through ScreenOutput. The default action comes last because it ends the program.
void dieRestored(int signal) {
  if (signal == SIGQUIT && commandRunning) return;
  host::restoreTerminalInHandler();
  host::removeShellFilesInHandler();
  if (resetColours) host::writeInHandler(host::kScreen, "\x1b[0m");
  host::takeDefaultAction(signal);
}

// An emptied slot leaves uninstall nothing to undo for a signal that was ignored.
void install(int signal, host::SignalHandler handler) {
  caught[signal].emplace(signal, handler);
  if (caught[signal]->leftIgnored()) caught[signal].reset();
}

void uninstall(int signal) { caught[signal].reset(); }

}  // namespace

TerminalSignals::TerminalSignals(bool colours) {
  resetColours = colours;
  // Without notes no handler goes in, the fatal ones included.
  if (!host::openSignalNotes()) return;
  for (int signal : kPassedOn) install(signal, passOn);
  for (int signal : kFatal) install(signal, dieRestored);
}

TerminalSignals::~TerminalSignals() {
  for (int signal : kWhileReading) uninstall(signal);
  for (int signal : kPassedOn) uninstall(signal);
  for (int signal : kFatal) uninstall(signal);
  host::closeSignalNotes();
}

int TerminalSignals::wakeFd() const { return host::signalNotesDevice(); }

// Cleared before the pipe is read, so that a signal arriving meanwhile leaves it raised.
int TerminalSignals::take() {
  noteWritten = 0;
  int note = host::takeSignalNote();
  // After a single SIGINT the first call returns it and raises the flag again; the second returns
  // 0 and leaves it down, so mayWait can be true with nothing waiting.
  if (note) noteWritten = 1;  // there may be more
  return note;
}

bool TerminalSignals::mayWait() const { return noteWritten; }

void TerminalSignals::setCommandRunning(bool running) { commandRunning = running; }

void TerminalSignals::setReading(bool reading) {
  if (host::signalNotesDevice() < 0) return;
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
