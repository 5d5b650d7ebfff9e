#pragma once

#include "platform/terminal/key.h"
#include "state/big5_text.h"

namespace vx {

// What the line editor can do with a key. Each action's rule (what it does, where it acts, what
// it does to insert mode) is one row of the editor's action table; Beep stays last.
enum class KeyAction {
  Character,  // enters the key's character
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
  Tab,  // the word before the cursor completed as a name when asked for; else blanks
  Break,
  Ignore,  // leaves the line as it is, silently
  Beep,    // a key without a character or action, or a character left when the codes ran out
};

inline constexpr std::size_t kKeyActionCount = static_cast<std::size_t>(KeyAction::Beep) + 1;

// What a key asks of the line: its action, and the Big5 bytes a Character action enters.
struct Edit {
  KeyAction action = KeyAction::Ignore;
  Big5Text character;
  bool operator==(const Edit&) const = default;
};

// The editor's keys: each key with its modifiers has its action in one binding table; a key
// that types a character and is not bound enters it; any other key beeps.
Edit editOf(const Key& key);

}  // namespace vx
