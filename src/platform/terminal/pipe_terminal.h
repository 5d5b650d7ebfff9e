#pragma once

#include <string>

#include "platform/terminal/screen_output.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/text/charset.h"
#include "runtime/screen/terminal.h"

namespace vx {

// The keyboard read line by line from a file descriptor (redirected input, or a terminal in its
// own cooked mode): each line is handed over to be echoed behind the prompt. SIGINT ends the run
// as the break does, SIGTERM and SIGHUP end it through main, so the files are closed either way.
// What the program has not taken is left for the commands it runs and for whoever reads the
// input after it: a file is read in blocks and the rest given back before each command and at
// the end; anything else is read a byte at a time.
class PipeTerminal : public Terminal {
 public:
  PipeTerminal(int fd, ScreenOutput& screen, Charset& charset, bool colours);
  ~PipeTerminal() override;
  PipeTerminal(const PipeTerminal&) = delete;
  PipeTerminal& operator=(const PipeTerminal&) = delete;

  void write(std::string_view screenBytes) override { screen_.write(screenBytes); }
  void writeShown(std::string_view screenBytes) override { screen_.writeShown(screenBytes); }
  void setColour(int colour) override { screen_.setColour(colour); }
  void flush() override { screen_.flush(); }
  TypedLine readLine(int column) override;
  void waitForKey() override;
  void requestKey() override;
  void suspend() override;
  std::optional<int> resume() override;
  bool isWatched() const override;

 private:
  static constexpr int kEnd = -1;
  static constexpr int kInterrupted = -2;
  // Next byte of input, kEnd at its end, or kInterrupted by SIGINT; `first` of a line or a key.
  int nextByte(bool first);
  // kInterrupted for SIGINT, 0 when no signal waits; SIGTERM and SIGHUP end the run.
  int takeSignals();
  void giveBackReadAhead();
  int fd_;
  ScreenOutput& screen_;
  Charset& charset_;
  TerminalSignals signals_;
  bool seekable_;
  std::string readAhead_;
  std::size_t next_ = 0;
};

}  // namespace vx
