#pragma once

#include <optional>

#include "runtime/screen/screen_model.h"
#include "runtime/screen/terminal.h"
#include "runtime/shell.h"
#include "state/big5_text.h"
#include "state/single.h"

namespace vx {

// Where a printed text comes from. The program's own texts may hold control bytes, which act on
// the screen. Text from outside the program (a word table's entries, a directory's name) shows
// every byte below 0x20 as its picture, so that none of it moves the cursor or clears the screen.
enum class TextOrigin { Program, Outside };

// The text console: the print forms, colours, the key wait and the keyboard input statement.
class Console {
 public:
  explicit Console(Terminal& terminal) : terminal_(terminal) {}

  void printLine(const Big5Text& text, TextOrigin origin = TextOrigin::Program);
  void printContinuing(const Big5Text& text, TextOrigin origin = TextOrigin::Program);
  void printZoned(const Big5Text& text);
  void printNumber(Single value);  // in the continuing form
  void setForeground(int colour);
  void waitForKey();
  void flush() { terminal_.flush(); }
  // Shows `prompt`, reads lines until one holds exactly one field, and returns that field.
  // Nothing for a redirected line longer than a line holds: it is refused whole, with a line
  // that says why, since what it would be cut to could mean something else.
  std::optional<Big5Text> inputFields(const Big5Text& prompt);

  // Around a command run by the system; the console takes over the cursor the command left.
  void suspendForCommand() { terminal_.suspend(); }
  void resumeAfterCommand(CommandEnd end);

  // For the ends of the run: raw text at the cursor, a line break, and the key request.
  void writeRaw(const Big5Text& text);
  void lineBreak();
  Terminal& terminal() { return terminal_; }

 private:
  void printItem(const Big5Text& text, TextOrigin origin);
  void writeCharacters(std::string_view text);
  Terminal& terminal_;
  ScreenModel screen_;
};

}  // namespace vx
