#pragma once

namespace vx {

// The signals that end, interrupt or pause the run while the user's terminal is the console.
// SIGINT, SIGTERM and SIGHUP are handed to the keyboard loop through a pipe it waits on, so the
// run ends through main with the files closed and the terminal restored (SIGTERM and SIGHUP are
// noted for the waits elsewhere too, a tune's, which give up at once); SIGINT is ignored while a
// command runs, as the command gets it. While keys are read, SIGTSTP, SIGCONT and SIGWINCH come
// through the pipe too. The signals that end the program where it stands restore the terminal
// first, and remove the private directory of a running command's report. Signals ignored when the
// program started stay ignored. One instance at a time.
class TerminalSignals {
 public:
  // `colours`: the screen shows colours, to be reset when the program dies.
  explicit TerminalSignals(bool colours);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // Readable while a signal waits to be taken.
  int wakeFd() const;
  // The next signal that arrived, 0 when none waits.
  int take();
  // Whether a signal may wait to be taken, known without a system call.
  bool mayWait() const;
  void setCommandRunning(bool running);
  void setReading(bool reading);
  // Stops the program as SIGTSTP does by default; returns when it is continued.
  static void stopProgram();
};

// Ends the program by `signal`'s default action, so its parent sees how it ended.
[[noreturn]] void endBySignal(int signal);

}  // namespace vx
