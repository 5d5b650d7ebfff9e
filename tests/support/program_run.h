#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_directory.h"

namespace vx::testing {

// The terminal's charset named on the command line, so that a run does not depend on the locale.
inline const std::vector<std::string> kUtf8 = {"--charset", "UTF-8"};

inline bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct ProgramResult {
  std::string out;
  std::string err;
  int status = -1;         // -1 when a signal ended the program
  long peakKilobytes = 0;  // the most memory it held at once
};

// In a child process: becomes the built program, started in `directory`.
[[noreturn]] void execBuiltProgram(const std::string& directory,
                                   const std::vector<std::string>& arguments,
                                   char* const* environment);

// Runs the built program in `directory` with `input` on its standard input; `inChild` runs in
// the child just before it becomes the program (to set a limit, say).
ProgramResult runProgram(const std::string& directory, const std::string& input,
                         const std::vector<std::string>& arguments = {},
                         const std::function<void()>& inChild = {});

// The built program on a pipe that stays open, for what happens while it waits for a line.
class LiveProgram {
 public:
  LiveProgram(const std::string& directory, const std::vector<std::string>& arguments);
  ~LiveProgram();
  void type(const std::string& bytes) const;
  // The end of the program's input: the pipe closed.
  void endInput();
  // Whether the program has read all it was given and sleeps: what it waits for now comes after.
  bool waitUntilWaiting() const;
  // Waits (five seconds at the most) until the output holds `text`.
  bool waitForOutput(const std::string& text) const;
  void signal(int number) const;
  // Waits for the end: the exit status, or 128 + the signal that ended it.
  int finish();
  // The same, or nothing when the program is still running after `limit`.
  std::optional<int> finishWithin(std::chrono::milliseconds limit);
  std::string output() const;
  int pid() const { return pid_; }

 private:
  TempDirectory io_;
  int input_ = -1;
  int pid_ = -1;
};

}  // namespace vx::testing
