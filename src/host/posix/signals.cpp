/*
 * Changes signal dispositions, carries signals from handlers to the main flow, and stops or ends
 * the program by a signal. A handler writes the signal's number as one byte into a pipe, whose
 * read end a wait can watch and takeSignalNote empties. Each disposition in force is counted,
 * which tells a child process what to put back to default.
 */
#include "host/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "host/posix/changed_signals.h"

namespace vx::host {

namespace {

// How many dispositions of each signal are in force now; read between vfork and exec.
constexpr int kSignalLimit = 65;
std::atomic<int> changedCount[kSignalLimit];
int notes[2] = {-1, -1};

void setAction(int signal, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, previous);
}

}  // namespace

struct SignalDisposition::Previous {
  struct sigaction action;
};

SignalDisposition::SignalDisposition(int signal, SignalHandler handler, bool overIgnored)
    : signal_(signal), previous_(std::make_unique<Previous>()) {
  // Only looks, so a signal that is to stay ignored is never caught even briefly.
  sigaction(signal, nullptr, &previous_->action);
  if (previous_->action.sa_handler == SIG_IGN && !overIgnored) return;
  // The count rises before the handler goes in and falls after the old action is back, so it
  // covers the whole change.
  ++changedCount[signal];
  setAction(signal, handler, nullptr);
  changed_ = true;
}

SignalDisposition::SignalDisposition(int signal)
    : signal_(signal), previous_(std::make_unique<Previous>()) {
  ++changedCount[signal];
  setAction(signal, SIG_IGN, &previous_->action);
  changed_ = true;
}

SignalDisposition::~SignalDisposition() {
  if (!changed_) return;
  sigaction(signal_, &previous_->action, nullptr);
  --changedCount[signal_];
}

// A second call finds the pipe open and keeps it. Non-blocking ends keep a handler from hanging on
// a full pipe and takeSignalNote from waiting on an empty one.
bool openSignalNotes() { return notes[0] >= 0 || ::pipe2(notes, O_CLOEXEC | O_NONBLOCK) == 0; }

void closeSignalNotes() {
  for (int& fd : notes) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int signalNotesDevice() { return notes[0]; }

void leaveSignalNote(int signal) {
  // The interrupted code may be about to read errno, which write can change.
  int savedErrno = errno;
  auto note = static_cast<unsigned char>(signal);
  [[maybe_unused]] ssize_t written = ::write(notes[1], &note, 1);
  errno = savedErrno;
}

int takeSignalNote() {
  unsigned char note;
  // Signal numbers start at 1, which leaves 0 free for no note.
  return ::read(notes[0], &note, 1) == 1 ? note : 0;
}

void writeInHandler(int device, std::string_view bytes) {
  [[maybe_unused]] ssize_t written = ::write(device, bytes.data(), bytes.size());
}

void takeDefaultAction(int signal) {
  setAction(signal, SIG_DFL, nullptr);
  raise(signal);  // delivered with the default action as the handler returns
}

void stopAsByDefault() {
  struct sigaction handler;
  setAction(SIGTSTP, SIG_DFL, &handler);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &handler, nullptr);
}

void endBySignal(int signal) {
  setAction(signal, SIG_DFL, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  // Reached when the default action does not end the process; the status follows the shells'
  // convention, 130 for SIGINT.
  _exit(128 + signal);
}

namespace posix {

void defaultChangedSignalsInChild() {
  for (int signal = 1; signal < kSignalLimit; ++signal) {
    // exec keeps ignored signals ignored, so these three are reset even when the program itself
    // changed none of them.
    bool wanted = signal == SIGINT || signal == SIGQUIT || signal == SIGPIPE;
    if (wanted || changedCount[signal] > 0) setAction(signal, SIG_DFL, nullptr);
  }
}

}  // namespace posix

}  // namespace vx::host
