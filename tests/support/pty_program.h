#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_directory.h"
#include "support/vterm_screen.h"

namespace vx::testing {

using namespace std::chrono_literals;

// The terminal the program is started on.
struct PtyWindow {
  int columns = 80;
  std::string term = "xterm";  // $TERM
  // The program leads the terminal's session itself, as under `xterm -e` or `ssh -t`: a hang-up
  // signals the program.
  bool programLeadsSession = false;
  // The terminal answers the program's requests (where its cursor is); some never do.
  bool answersRequests = true;
};

// The built program on a pseudo-terminal 24 rows high, in a session of its own under a parent
// that puts it in the foreground as a shell does (or leading the session itself), its screen read
// back through a terminal emulator. Every wait has a time limit; whatever is left is killed at the
// end.
class PtyProgram {
 public:
  // `variables` (NAME=VALUE) join the program's small fixed environment, and win over it;
  // `typedAhead`: keys typed before the program starts, taken by the terminal in its own mode.
  explicit PtyProgram(const std::string& directory, std::vector<std::string> arguments = {},
                      PtyWindow window = {}, std::vector<std::string> variables = {},
                      std::string_view typedAhead = {});
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  void type(std::string_view bytes);
  // The window made `columns` wide, as a user drags it: the program gets SIGWINCH.
  void resize(int columns);
  // Output from another program on the same terminal, such as the shell's.
  void showOnTerminal(std::string_view bytes);
  // Reads the screen until `holds` is true of it; false when `limit` passes first.
  bool waitFor(const std::function<bool(const VtermScreen&)>& holds,
               std::chrono::milliseconds limit = 5s);
  bool waitForText(std::string_view utf8, std::chrono::milliseconds limit = 5s);
  // The exit status as a shell reports it (128 + the signal for a program a signal ended).
  std::optional<int> waitForExit(std::chrono::milliseconds limit = 5s);
  // Presses a key every so often until the program ends (a key request throws away the keys
  // typed during its pause).
  std::optional<int> pressKeyUntilExit(std::chrono::milliseconds limit = 5s);
  // Whether the program reaches the state of /proc/PID/stat ('T' stopped, 'S' sleeping).
  bool waitForState(char state, std::chrono::milliseconds limit = 5s);
  // Whether the program comes to run a command of its own.
  bool waitForCommand(std::chrono::milliseconds limit = 5s);
  void signal(int signal);
  // The terminal closed, as its window is.
  void hangUp();

  // The terminal's settings now, and before the program started.
  termios settings() const;
  const termios& initialSettings() const { return initial_; }

  const VtermScreen& screen() const { return screen_; }
  // Every byte the program wrote to the terminal so far.
  const std::string& written() const { return written_; }
  // The last row that starts with `prefix`, or -1.
  int lastRowStartingWith(std::string_view prefix) const;

 private:
  void pump(std::chrono::milliseconds limit);

  // The program's own HOME: what libraries keep below it never meets another user's files.
  TempDirectory home_;
  int master_ = -1;
  int slave_ = -1;
  pid_t parent_ = -1;   // the stand-in for the shell
  pid_t program_ = -1;  // the program itself
  std::optional<int> status_;
  bool answersRequests_;
  termios initial_{};
  VtermScreen screen_;
  std::string written_;
};

// Whether two terminal settings agree in every field that matters.
bool sameSettings(const termios& a, const termios& b);

}  // namespace vx::testing
