#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "runtime/screen/control_bytes.h"
#include "state/big5_text.h"

namespace vx {

// Whether edited or read from redirected input, a typed line holds no more bytes than this.
inline constexpr std::size_t kTypedLineLimit = 255;

// A line the user typed: ended by Enter, by the end of redirected input, or by the break key.
struct TypedLine {
  enum class End { Enter, EndOfInput, Break };
  End end = End::Enter;
  Big5Text text;
  bool shown = false;    // the terminal drew the line itself (the interactive line editor)
  bool tooLong = false;  // a redirected line that held more than a line holds; `text` is its start
};

// The screen and keyboard the console works on. The console lays text out on its 80-column
// model and hands over screen bytes: Big5 characters, one-byte characters and the controls of
// `ScreenControl`.
class Terminal {
 public:
  virtual ~Terminal() = default;
  virtual void write(std::string_view screenBytes) = 0;
  // Screen bytes whose every byte below 0x20 is a character, shown as its picture, never a
  // control: text from outside the program.
  virtual void writeShown(std::string_view screenBytes) = 0;
  virtual void setColour(int colour) = 0;
  // Shows everything written so far, before the program waits without reading keys.
  virtual void flush() = 0;
  // Reads one line; `column` is the 0-based column of the cursor on the console's model.
  virtual TypedLine readLine(int column) = 0;
  virtual void waitForKey() = 0;
  // The key request after an error: typed-ahead keys are thrown away and a fresh one is awaited.
  virtual void requestKey() = 0;
  // Around a command run by the system: the terminal as a child program expects it (output
  // written out, the terminal's own modes and colour), then back to the console's. `resume`
  // gives the 0-based column the command left the cursor in, when the terminal can tell.
  virtual void suspend() = 0;
  virtual std::optional<int> resume() = 0;
  // Both the keyboard and the screen are the user's terminal (neither is redirected).
  virtual bool isWatched() const = 0;
};

}  // namespace vx
