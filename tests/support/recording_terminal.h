#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "runtime/screen/terminal.h"
#include "support/big5_bytes.h"

namespace vx::testing {

// A terminal that keeps every screen byte and colour change and types prepared lines, as
// redirected input does.
class RecordingTerminal : public Terminal {
 public:
  void write(std::string_view screenBytes) override { screen += screenBytes; }
  void writeShown(std::string_view screenBytes) override {
    screen += screenBytes;
    shown += screenBytes;
  }
  void setColour(int colour) override { colours.emplace_back(screen.size(), colour); }
  TypedLine readLine(int) override {
    if (lines.empty()) return {TypedLine::End::EndOfInput, {}, false};
    TypedLine line{TypedLine::End::Enter, lines.front(), false};
    lines.pop_front();
    return line;
  }
  void flush() override { ++flushes; }
  void waitForKey() override { ++keyWaits; }
  void requestKey() override { ++keyRequests; }
  void suspend() override {}
  std::optional<int> resume() override { return columnAfterCommand; }
  bool isWatched() const override { return watched; }

  std::string screen;
  std::string shown;  // the part of `screen` written as characters only
  std::vector<std::pair<std::size_t, int>> colours;  // screen offset, colour
  std::deque<Big5Bytes> lines;
  int keyWaits = 0;
  int keyRequests = 0;
  int flushes = 0;
  std::optional<int> columnAfterCommand;
  bool watched = false;
};

}  // namespace vx::testing
