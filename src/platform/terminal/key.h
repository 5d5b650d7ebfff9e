#pragma once

#include <cstdint>

#include "state/big5_text.h"

namespace vx {

// A key and the modifiers held with it, packed as a terminal's key codes are: the key in the low
// bits, one bit above them for each modifier. The key is an ASCII key by its byte, a letter held
// with Ctrl in lower case (Ctrl+A is 'a' with Ctrl), or one of the named keys. The bytes of a
// terminal and the key events of a console both come to the editor as these codes.
enum class KeyCode : std::uint32_t {};

enum class KeyName : std::uint32_t {
  Character = 0x100,  // a typed character outside ASCII: its Big5 is the key's `character`
  Enter,
  Tab,
  Backspace,
  Escape,
  // The keys a terminal sends as sequences.
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  Mouse,    // a mouse report
  Unknown,  // a sequence that names no key, a cut one, a character the program cannot carry
};

enum class Modifier : std::uint32_t {
  Shift = 1u << 24,
  Alt = 1u << 25,
  Ctrl = 1u << 26,
  Meta = 1u << 27,
};

constexpr std::uint32_t kModifierBits = 0xFu << 24;

constexpr KeyCode keyCode(KeyName name) { return static_cast<KeyCode>(name); }
constexpr KeyCode asciiKey(char byte) {
  return static_cast<KeyCode>(static_cast<unsigned char>(byte));
}

constexpr KeyCode operator|(KeyCode key, Modifier modifier) {
  return static_cast<KeyCode>(static_cast<std::uint32_t>(key) |
                              static_cast<std::uint32_t>(modifier));
}
constexpr KeyCode operator|(KeyName key, Modifier modifier) { return keyCode(key) | modifier; }
constexpr Modifier operator|(Modifier a, Modifier b) {
  return static_cast<Modifier>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

// The key without its modifiers.
constexpr KeyCode baseOf(KeyCode key) {
  return static_cast<KeyCode>(static_cast<std::uint32_t>(key) & ~kModifierBits);
}
constexpr bool holds(KeyCode key, Modifier modifier) {
  return (static_cast<std::uint32_t>(key) & static_cast<std::uint32_t>(modifier)) != 0;
}
constexpr bool holdsAnyModifier(KeyCode key) {
  return (static_cast<std::uint32_t>(key) & kModifierBits) != 0;
}

// A key as it was pressed.
struct Key {
  KeyCode code = keyCode(KeyName::Unknown);
  // What the key types, in Big5: a character, or a control byte for Ctrl with a letter; empty
  // for a key that types nothing.
  Big5Text character;
  bool pasted = false;  // it came between the brackets a terminal puts around pasted text
  bool operator==(const Key&) const = default;
};

}  // namespace vx
