#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_directory.h"

namespace vx::testing {

using namespace std::chrono_literals;

// The built program in a window of a tmux server of its own, 24 rows high: a terminal that
// rewraps its lines when the window changes width. Its screen is read back from tmux.
class TmuxProgram {
 public:
  // `term` is $TERM inside, tmux's own by default.
  TmuxProgram(const std::string& directory, int columns, std::string term = "screen");
  ~TmuxProgram();
  TmuxProgram(const TmuxProgram&) = delete;
  TmuxProgram& operator=(const TmuxProgram&) = delete;

  void type(std::string_view bytes);
  void resize(int columns);
  // The window's rows, trailing blanks dropped.
  std::vector<std::string> rows() const;
  std::string text() const;
  // Reads the window until `holds` is true of its rows; false when `limit` passes first.
  bool waitFor(const std::function<bool(const std::vector<std::string>&)>& holds,
               std::chrono::milliseconds limit = 5s) const;

 private:
  std::string tmux(const std::vector<std::string>& arguments) const;

  TempDirectory home_;
  std::string socket_;
};

}  // namespace vx::testing
