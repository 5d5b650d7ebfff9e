#pragma once

#include "state/big5_text.h"

namespace vx {

// The editing keys as the line editor knows them, whatever bytes the terminal sent for them.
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
  EarlierLine,  // Up: the line accepted before the one shown
  LaterLine,    // Down
  ToggleInsert,
  Tab,
  Break,
  Ignore,  // leaves the line as it is, silently
  Beep,    // a key without a character or action, or a character left when the codes ran out
};

struct Key {
  KeyAction action = KeyAction::Ignore;
  Big5Text character;  // the Big5 bytes of a Character key
  bool operator==(const Key&) const = default;
};

}  // namespace vx
