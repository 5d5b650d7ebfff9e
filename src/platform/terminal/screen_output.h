#pragma once

#include <string>
#include <string_view>

#include "platform/text/charset.h"
#include "runtime/screen/control_bytes.h"

namespace vx {

// Thrown by a flush that cannot write the screen (a full disk, a closed descriptor, a closed
// pipe whose signal is ignored): the run ends at once. Later flushes write nothing.
struct ScreenLost {
  int error;
};

// Turns the console's screen bytes into what the terminal shows: Big5 converted to the terminal's
// charset (the foreign characters as they came in), a blank after a character the terminal draws
// one column wide where the console counts two, control bytes as the terminal's own controls, other
// low bytes as their pictures, and the colours as SGR codes. Collects everything and writes it with
// one write per flush.
class ScreenOutput {
 public:
  ScreenOutput(int fd, Charset& charset, bool isTerminal, bool colours);
  ~ScreenOutput();

  void write(std::string_view screenBytes);
  // Screen bytes whose every byte below 0x20 is a character shown as its picture: text from
  // outside the program, which never acts on the terminal.
  void writeShown(std::string_view screenBytes);
  // The columns the terminal gives the glyph of a two-byte Big5 character; a blank written
  // behind a one-column glyph makes up the second.
  int glyphColumns(std::string_view big5Character);
  // Bytes for the terminal as they stand: the line editor's cursor movements and erasures.
  void writeControl(std::string_view terminalBytes) { pending_ += terminalBytes; }
  void setColour(int colour);
  void flush();
  // Back to the terminal's own colour, for the end of the run and for child commands.
  void resetColour();
  // The console's colour again, after a child command.
  void restoreColour();

 private:
  void put(std::string_view screenBytes, bool controlsAct);
  // 0, or the error that ended the writing.
  int writePending();
  void putCharacter(std::string_view big5, int columns);
  void putForeign(char32_t original);
  void putPicture(unsigned char byte);
  void putControl(ScreenControl control);
  void putReplacement(int columns);
  int fd_;
  Charset& charset_;
  bool isTerminal_;
  bool colours_;
  int colour_ = 7;            // the console's colour
  bool shownDefault_ = true;  // the terminal shows its own colour
  std::string pending_;
  bool lost_ = false;
};

}  // namespace vx
