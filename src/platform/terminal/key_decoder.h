#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/charset.h"
#include "platform/terminal/key.h"

namespace vx {

// Turns the bytes a terminal sends into keys: the escape sequences of the common terminal
// families, the control bytes of the editor's table, and characters of the terminal's charset
// converted to Big5. Bytes may arrive in any pieces; a key is only taken once it is complete.
// The terminal's answer to where its cursor stands comes in the same stream and is parsed here
// too, kept apart from the keys.
// How long the rest of a key's sequence may take, from the ESCDELAY variable's milliseconds as
// curses programs read it (null or not a number: the default).
std::chrono::milliseconds sequenceWaitFrom(const char* escDelay);

class KeyDecoder {
 public:
  // `eraseByte` is the terminal's erase character (0 when it has none); `sequenceWait` how long
  // the rest of a key's sequence may take after each byte of it.
  KeyDecoder(Charset& charset, unsigned char eraseByte, std::chrono::milliseconds sequenceWait);

  void feed(std::string_view bytes);
  // Nothing while the bytes left are empty or could still grow into a longer sequence.
  std::optional<Key> next();
  // When the bytes left are the start of a sequence: how long to wait for the rest of it.
  std::optional<std::chrono::milliseconds> waitForRest() const;
  // The rest did not come: the bytes left are taken as they stand (a lone Esc, say).
  void giveUpWaiting() { complete_ = true; }
  void clear();

  // The terminal was just asked for its cursor position. Only an asked-for answer
  // ("ESC [ row ; column R") is one: unasked, the same bytes are a key (Shift+F3, say).
  void awaitCursorReport();
  // The 0-based column of the answer once it has come; the keys typed before it stay for `next`.
  std::optional<int> takeCursorReport();
  // No answer came in time; a late one is read as keys.
  void stopAwaitingCursorReport();

 private:
  struct Decoded {
    Decoded() = default;
    Decoded(std::size_t length, Key key, std::optional<int> reportedColumn = std::nullopt)
        : length(length), key(std::move(key)), reportedColumn(reportedColumn) {}
    std::size_t length = 0;  // 0: incomplete
    Key key;
    std::optional<int> reportedColumn;  // instead of the key
  };
  std::optional<Key> decodeKey();
  Decoded decodeEscape();
  Decoded decodeAltKey();
  Decoded decodeControl(unsigned char byte) const;
  Decoded decodeCharacter();

  Charset& charset_;
  unsigned char eraseByte_;
  std::chrono::milliseconds sequenceWait_;
  std::string bytes_;
  bool complete_ = false;
  bool awaitingReport_ = false;
  std::optional<int> reportedColumn_;
  std::deque<Key> ahead_;  // decoded while looking for the cursor report
};

}  // namespace vx
