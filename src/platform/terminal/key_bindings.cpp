#include "platform/terminal/key_bindings.h"

#include <algorithm>
#include <iterator>

namespace vx {

namespace {

using A = KeyAction;
using K = KeyName;

constexpr KeyCode ctrl(char letter) { return asciiKey(letter) | Modifier::Ctrl; }
constexpr KeyCode ctrl(KeyName key) { return key | Modifier::Ctrl; }

struct Binding {
  KeyCode key;
  KeyAction action;
};

// The DOS editor's keys. A key's character entered by Character is, for Ctrl with a letter, that
// control byte, which the console shows as its picture.
constexpr Binding kBindings[] = {
    {keyCode(K::Enter), A::Enter},
    {keyCode(K::Backspace), A::Backspace},
    {ctrl('h'), A::Backspace},
    {keyCode(K::Delete), A::Delete},
    {keyCode(K::Escape), A::EraseLine},
    {ctrl('u'), A::EraseLine},
    {ctrl(K::End), A::EraseToEnd},
    {ctrl('e'), A::EraseToEnd},
    {keyCode(K::Home), A::Home},
    {ctrl('k'), A::Home},
    {keyCode(K::End), A::End},
    {ctrl('n'), A::End},
    {keyCode(K::Left), A::Left},
    {ctrl(']'), A::Left},
    {keyCode(K::Right), A::Right},
    {ctrl('\\'), A::Right},
    {ctrl(K::Left), A::WordLeft},
    {ctrl('b'), A::WordLeft},
    {ctrl(K::Right), A::WordRight},
    {ctrl('f'), A::WordRight},
    {keyCode(K::Insert), A::ToggleInsert},
    {ctrl('r'), A::ToggleInsert},
    {keyCode(K::Tab), A::Tab},
    {ctrl('c'), A::Break},
    {keyCode(K::Up), A::EarlierLine},
    {keyCode(K::Down), A::LaterLine},
    // Keys that leave the line as it is: Line Feed, Ctrl+T, the function keys (with Ctrl too),
    // and a mouse report.
    {ctrl('j'), A::Ignore},
    {ctrl('t'), A::Ignore},
    {keyCode(K::F1), A::Ignore},
    {keyCode(K::F2), A::Ignore},
    {keyCode(K::F3), A::Ignore},
    {keyCode(K::F4), A::Ignore},
    {keyCode(K::F5), A::Ignore},
    {keyCode(K::F6), A::Ignore},
    {keyCode(K::F7), A::Ignore},
    {keyCode(K::F8), A::Ignore},
    {keyCode(K::F9), A::Ignore},
    {keyCode(K::F10), A::Ignore},
    {ctrl(K::F1), A::Ignore},
    {ctrl(K::F2), A::Ignore},
    {ctrl(K::F3), A::Ignore},
    {ctrl(K::F4), A::Ignore},
    {ctrl(K::F5), A::Ignore},
    {ctrl(K::F6), A::Ignore},
    {ctrl(K::F7), A::Ignore},
    {ctrl(K::F8), A::Ignore},
    {ctrl(K::F9), A::Ignore},
    {ctrl(K::F10), A::Ignore},
    {keyCode(K::Mouse), A::Ignore},
    // Ctrl with these letters enters the control byte into the line.
    {ctrl('a'), A::Character},
    {ctrl('d'), A::Character},
    {ctrl('o'), A::Character},
    {ctrl('p'), A::Character},
    {ctrl('q'), A::Character},
    {ctrl('s'), A::Character},
    {ctrl('v'), A::Character},
    {ctrl('w'), A::Character},
    {ctrl('x'), A::Character},
    {ctrl('y'), A::Character},
    {ctrl('z'), A::Character},
};

// Held with a cursor, editing or function key, Shift, Alt and Meta change nothing: the editor's
// keys differ by Ctrl alone.
bool onlyCtrlCounts(KeyCode key) {
  KeyCode base = baseOf(key);
  return base >= keyCode(K::Up) && base <= keyCode(K::F10);
}

const Binding* bindingOf(KeyCode key) {
  const Binding* row = std::ranges::find(kBindings, key, &Binding::key);
  return row == std::end(kBindings) ? nullptr : row;
}

}  // namespace

Edit editOf(const Key& key) {
  const Binding* row = bindingOf(key.code);
  if (!row && onlyCtrlCounts(key.code))
    row = bindingOf(holds(key.code, Modifier::Ctrl) ? baseOf(key.code) | Modifier::Ctrl
                                                    : baseOf(key.code));
  if (row) return {row->action, row->action == A::Character ? key.character : Big5Text{}};
  if (!key.character.empty() && !holdsAnyModifier(key.code)) return {A::Character, key.character};
  return {A::Beep, {}};
}

}  // namespace vx
