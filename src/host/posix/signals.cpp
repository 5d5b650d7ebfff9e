#include "host/signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "host/posix/changed_signals.h"

namespace vx::host {

namespace {

// How many dispositions of each signal are in force now; read between vfork and exec.
constexpr int kSignalLimit = 65;
std::atomic<int> changedCount[kSignalLimit];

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
  sigaction(signal, nullptr, &previous_->action);
  if (previous_->action.sa_handler == SIG_IGN && !overIgnored) return;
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
  _exit(128 + signal);
}

namespace posix {

void defaultChangedSignalsInChild() {
  for (int signal = 1; signal < kSignalLimit; ++signal) {
    bool wanted = signal == SIGINT || signal == SIGQUIT || signal == SIGPIPE;
    if (wanted || changedCount[signal] > 0) setAction(signal, SIG_DFL, nullptr);
  }
}

}  // namespace posix

}  // namespace vx::host
