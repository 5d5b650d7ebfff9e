#include "host/signals.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "host/signal_numbers.h"
#include "host/windows/console.h"

namespace vx::host {

namespace {

// The console tells its events on a thread of its own: Ctrl+C and Ctrl+Break are SIGINT, the
// console's closing, a logoff and a shutdown are SIGHUP. The C library's signals are the rest
// (SIGSEGV, SIGFPE, SIGILL, SIGABRT: those raised on the thread that failed).
constexpr int kSignalLimit = 65;
constexpr int kNotesDevice = 0x7FFF;
// After the close event's handler returns the system ends the program: the run has this long
// to end through main, with its files closed.
constexpr DWORD kEndingGrace = 4000;

std::atomic<SignalHandler> consoleHandlers[kSignalLimit];
std::atomic<bool> consoleIgnored[kSignalLimit];
std::once_flag consoleWatched;
std::atomic<int> breaks = 0;

std::mutex notesLock;
std::deque<int> notes;
HANDLE notesSignalled = nullptr;

bool isConsoleSignal(int signal) {
  return signal == SIGINT || signal == SIGHUP || signal == SIGWINCH;
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  bool closing =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  int signal = closing ? SIGHUP : SIGINT;
  // A raw keyboard reads Ctrl+C as a key; the event that may come with it is the same key.
  if (event == CTRL_C_EVENT && windows::keyboardRaw && windows::ctrlCReadLately()) return TRUE;
  if (!closing) ++breaks;
  if (consoleIgnored[signal]) return TRUE;
  SignalHandler handler = consoleHandlers[signal];
  if (!handler) return FALSE;
  handler(signal);
  if (closing) Sleep(kEndingGrace);
  return TRUE;
}

void watchConsole() {
  std::call_once(consoleWatched, [] { SetConsoleCtrlHandler(onConsoleEvent, TRUE); });
}

}  // namespace

struct SignalDisposition::Previous {
  SignalHandler handler = nullptr;
  bool ignored = false;
  void (*library)(int) = SIG_DFL;
};

SignalDisposition::SignalDisposition(int signal, SignalHandler handler, bool overIgnored)
    : signal_(signal), previous_(std::make_unique<Previous>()) {
  if (signal <= 0 || signal >= kSignalLimit) return;
  if (isConsoleSignal(signal)) {
    if (consoleIgnored[signal] && !overIgnored) return;
    watchConsole();
    previous_->handler = consoleHandlers[signal].exchange(handler);
    previous_->ignored = consoleIgnored[signal].exchange(false);
    changed_ = true;
    return;
  }
  if (signal == SIGSEGV || signal == SIGFPE || signal == SIGILL || signal == SIGABRT ||
      signal == SIGTERM) {
    previous_->library = std::signal(signal, handler);
    changed_ = true;
  }
}

SignalDisposition::SignalDisposition(int signal)
    : signal_(signal), previous_(std::make_unique<Previous>()) {
  if (signal <= 0 || signal >= kSignalLimit || !isConsoleSignal(signal)) return;
  watchConsole();
  previous_->handler = consoleHandlers[signal].load();
  previous_->ignored = consoleIgnored[signal].exchange(true);
  changed_ = true;
}

SignalDisposition::~SignalDisposition() {
  if (!changed_) return;
  if (isConsoleSignal(signal_)) {
    consoleHandlers[signal_] = previous_->handler;
    consoleIgnored[signal_] = previous_->ignored;
  } else {
    std::signal(signal_, previous_->library);
  }
}

bool openSignalNotes() {
  if (!notesSignalled) notesSignalled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return notesSignalled != nullptr;
}

void closeSignalNotes() {
  std::lock_guard hold(notesLock);
  notes.clear();
  if (notesSignalled) ResetEvent(notesSignalled);
}

int signalNotesDevice() { return notesSignalled ? kNotesDevice : -1; }

// The console's handlers run on a thread of their own, where a lock may be taken.
void leaveSignalNote(int signal) {
  std::lock_guard hold(notesLock);
  notes.push_back(signal);
  if (notesSignalled) SetEvent(notesSignalled);
}

int takeSignalNote() {
  std::lock_guard hold(notesLock);
  if (notes.empty()) return 0;
  int note = notes.front();
  notes.pop_front();
  if (notes.empty()) ResetEvent(notesSignalled);
  return note;
}

void writeInHandler(int device, std::string_view bytes) {
  HANDLE handle = windows::handleOf(device);
  if (windows::isConsole(handle)) {
    windows::drawOnConsole(handle, bytes);
    return;
  }
  DWORD written;
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void takeDefaultAction(int signal) {
  if (isConsoleSignal(signal)) {
    consoleHandlers[signal] = nullptr;
    std::_Exit(128 + signal);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// A Windows program is never stopped by its terminal.
void stopAsByDefault() {}

void endBySignal(int signal) {
  ExitProcess(signal == SIGINT ? STATUS_CONTROL_C_EXIT : static_cast<UINT>(128 + signal));
}

namespace windows {

HANDLE notesEvent() { return notesSignalled; }

int breaksSeen() { return breaks; }

void raiseConsoleSignal(int signal) {
  if (SignalHandler handler = consoleHandlers[signal]; handler && !consoleIgnored[signal])
    handler(signal);
}

}  // namespace windows

}  // namespace vx::host
