#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vx::host {

// The program's keyboard and screen are the devices the system gives it as its standard input
// and output, a terminal or what stands in for one (a pipe, a file), named by these numbers.
constexpr int kKeyboard = 0;
constexpr int kScreen = 1;

bool isTerminal(int device);
// Whether the device is a regular file (input read from a file).
bool isRegularFile(int device);
// The terminal's width in columns; 0 when it does not say.
int terminalColumns(int device);
// The bytes the terminal holds that nobody has read yet.
std::size_t bytesTyped(int device);
// Throws away what was typed and not read yet.
void discardTyped(int device);

// What a read gave.
enum class ReadEnd {
  Bytes,  // some bytes
  End,    // the end of the input, or the terminal hung up
  Retry,  // nothing yet (a signal came, or nothing waits)
  Failed,
};
struct BytesRead {
  ReadEnd end = ReadEnd::Failed;
  std::size_t count = 0;
};
BytesRead readBytes(int device, char* into, std::size_t room);

// What woke a wait for input.
struct Readiness {
  bool device = false;  // bytes (or an end) to read
  bool notes = false;   // a signal's note to take
  bool failed = false;  // the wait itself failed
};
// Waits until `device` or `notes` (a descriptor the signal handlers write to; -1: none) has
// something to read, or `limit` passes (none: no limit; nothing is ready then). A signal that
// comes meanwhile does not end the wait.
Readiness awaitInput(int device, int notes, std::optional<std::chrono::milliseconds> limit);

// All of `bytes`, waiting for room where the device would not wait: 0, else the system's error
// number (which the screen's loss is told by).
int writeAll(int device, std::string_view bytes);
// Moves a file's position `count` bytes back, for whoever reads it next.
void giveBack(int device, std::size_t count);

// How many columns a terminal gives a code point, by a UTF-8 locale's width table; -1 for one it
// does not draw (a control, say).
int columnsOf(char32_t codePoint);

// What the terminfo database says of the terminal named `term`, where it knows it.
struct TerminfoEntry {
  bool placesCursor = false;  // it can move the cursor to a row and column
  std::string keypadOff;      // the sequence for the normal cursor keys and keypad
};
std::optional<TerminfoEntry> terminfoOf(const std::string& term);

}  // namespace vx::host
