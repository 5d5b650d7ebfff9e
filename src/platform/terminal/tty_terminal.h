#pragma once

#include <cstddef>

#include "host/raw_mode.h"
#include "host/terminal_device.h"
#include "platform/terminal/editor_renderer.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/line_history.h"
#include "platform/terminal/name_completion.h"
#include "platform/terminal/screen_output.h"
#include "platform/terminal/terminal_kind.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/text/charset.h"
#include "runtime/screen/terminal.h"

namespace vx {

// The user's terminal as keyboard and screen: lines edited in raw mode, single keys, and the
// signals that end or pause the run or change the window's size taken in the keyboard loop. The
// terminal is raw, with its cursor keys in normal mode and pastes unbracketed, from the first read
// on and has its own settings back while a command runs and at every end.
class TtyTerminal : public Terminal {
 public:
  // `history`: the lines Up and Down walk, and where the accepted ones go; none: Up and Down beep.
  // `completer`: what Tab completes names with; none: Tab types blanks.
  TtyTerminal(int inputFd, ScreenOutput& screen, Charset& charset, bool colours, TerminalKind kind,
              LineHistory* history, NameCompleter* completer = nullptr);
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  void write(std::string_view screenBytes) override;
  void writeShown(std::string_view screenBytes) override;
  void setColour(int colour) override { screen_.setColour(colour); }
  void flush() override { screen_.flush(); }
  TypedLine readLine(int column) override;
  void waitForKey() override;
  void requestKey() override;
  void suspend() override;
  std::optional<int> resume() override;
  bool isWatched() const override { return true; }

 private:
  enum class Wake { Bytes, Interrupt, Ended };
  std::optional<CursorPosition> cursorPosition();
  int columns() const;
  void enterRaw();
  // The bytes the terminal holds that nobody has read yet.
  std::size_t bytesInTerminal() const;
  host::ReadEnd readByte(char& byte);
  void takeKeyboard();
  void releaseKeyboard();
  // Waits until bytes are fed to the decoder or a signal interrupts or ends the wait; a stop
  // and the continuation after it are dealt with inside.
  Wake awaitBytes(EditorRenderer* renderer);
  std::optional<Wake> readWaitingByte();
  // The rest of a pasted line the editor could not take; `bracketed`: the line came between a
  // paste's brackets.
  void dropRestOfPastedLine(bool bracketed);
  bool inputPending() const { return bytesWaiting_ > 0; }
  void stopForShell(EditorRenderer* renderer);
  void continueAfterStop(EditorRenderer* renderer);

  int fd_;
  ScreenOutput& screen_;
  TerminalKind kind_;
  RowsOnResize rowsOnResize_;  // as the last resize showed, else as the kind suggests
  LineHistory* history_;
  NameCompleter* completer_;
  host::RawMode raw_;
  TerminalSignals signals_;
  KeyDecoder decoder_;
  // The screen bytes written since the cursor last went to a row's start; all of them characters
  // (the program's own texts hold no other control), drawn again as pictures.
  Big5Text row_;
  int endingSignal_ = 0;
  std::size_t cookedBytes_ = 0;  // typed while a command ran, still to be read
  // What the terminal held when the last wait ended and has not been read since: read without
  // another wait, and drawn once it is all read.
  std::size_t bytesWaiting_ = 0;
  bool keyboard_ = false;  // raw, with the stop signals routed to the keyboard loop
};

}  // namespace vx
