#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/charset.h"
#include "state/big5_text.h"

namespace vx {

// What a key does in the line editor.
enum class KeyAction {
  Character,  // enters `Key::character`
  Enter,
  Backspace,
  Delete,
  EraseLine,
  EraseToEnd,
  Home,
  End,
  Left,
  Right,
  WordLeft,
  WordRight,
  ToggleInsert,
  Tab,
  Break,
  Ignore,  // leaves the line as it is, silently
  Beep,    // a key without a character or action, or a character Big5 cannot hold
};

struct Key {
  KeyAction action = KeyAction::Ignore;
  Big5Text character;  // the Big5 bytes of a Character key
  bool operator==(const Key&) const = default;
};

// Turns the bytes a terminal sends into keys: the escape sequences of the common terminal
// families, the control bytes of the editor's table, and characters of the terminal's charset
// converted to Big5. Bytes may arrive in any pieces; a key is only taken once it is complete.
class KeyDecoder {
 public:
  // `eraseByte` is the terminal's erase character (0 when it has none).
  KeyDecoder(Charset& charset, unsigned char eraseByte);

  void feed(std::string_view bytes);
  // The next complete key, or nothing while the bytes left are empty or could still grow into
  // a longer sequence.
  std::optional<Key> next();
  // When the bytes left are the start of a sequence: how long to wait for the rest of it.
  std::optional<std::chrono::milliseconds> waitForRest() const;
  // The rest did not come: the bytes left are taken as they stand (a lone Esc, say).
  void giveUpWaiting() { complete_ = true; }
  void clear();

 private:
  struct Decoded {
    std::size_t length = 0;  // 0: incomplete
    Key key;
  };
  Decoded decodeEscape() const;
  Decoded decodeControl(unsigned char byte) const;
  Decoded decodeCharacter();

  Charset& charset_;
  unsigned char eraseByte_;
  std::string bytes_;
  bool complete_ = false;
};

}  // namespace vx
