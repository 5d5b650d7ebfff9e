#pragma once

#include <memory>
#include <string_view>

namespace vx::host {

using SignalHandler = void (*)(int);

// A signal caught or ignored while the object lives, then put back as it was. The system keeps
// count of the signals the program has changed, so that a command it starts has only those put
// back to their defaults.
class SignalDisposition {
 public:
  // Catches `signal` with `handler`; a signal the program was started ignoring stays ignored
  // unless `overIgnored`.
  SignalDisposition(int signal, SignalHandler handler, bool overIgnored = false);
  // Ignores `signal`.
  explicit SignalDisposition(int signal);
  ~SignalDisposition();
  SignalDisposition(const SignalDisposition&) = delete;
  SignalDisposition& operator=(const SignalDisposition&) = delete;

  // Whether the signal was ignored before, and so was left alone.
  bool leftIgnored() const { return !changed_; }

 private:
  struct Previous;
  int signal_;
  bool changed_ = false;
  std::unique_ptr<Previous> previous_;
};

// Where the signals' handlers leave notes for a wait to find, one place for the run: false when
// none can be made.
bool openSignalNotes();
void closeSignalNotes();
// What a wait watches for notes (awaitInput's `notes`); -1 without.
int signalNotesDevice();
// In a handler: leaves the note `signal`, errno as it was.
void leaveSignalNote(int signal);
// The next note, 0 when none waits.
int takeSignalNote();
// In a handler: as much of `bytes` as the device takes at once.
void writeInHandler(int device, std::string_view bytes);

// In a handler: the signal's default action, taken as the handler returns.
void takeDefaultAction(int signal);
// Stops the program as SIGTSTP's default action would, whatever catches it now; returns once the
// program is continued (at once when the stop is refused).
void stopAsByDefault();
// Ends the program by `signal` with its default action, blocked or caught as it may be.
[[noreturn]] void endBySignal(int signal);

}  // namespace vx::host
