#pragma once

#include <string>

#include "console/terminal.h"
#include "platform/charset.h"
#include "platform/screen_output.h"

namespace vx {

// The keyboard read line by line from a file descriptor (redirected input, or a terminal in its
// own cooked mode): each line is handed over to be echoed behind the prompt.
class PipeTerminal : public Terminal {
 public:
  PipeTerminal(int fd, ScreenOutput& screen, Charset& charset);

  void write(std::string_view screenBytes) override { screen_.write(screenBytes); }
  void setColour(int colour) override { screen_.setColour(colour); }
  void flush() override { screen_.flush(); }
  TypedLine readLine(int column) override;
  void waitForKey() override;
  void requestKey() override;
  void suspend() override;
  void resume() override;
  bool isWatched() const override;

 private:
  // Next byte of input, or -1 at its end.
  int nextByte();
  int fd_;
  ScreenOutput& screen_;
  Charset& charset_;
};

}  // namespace vx
