#include "platform/terminal/key_bindings.h"

#include <gtest/gtest.h>

#include "state/big5_literal.h"
#include "support/big5_bytes.h"

namespace vx {
namespace {

using A = KeyAction;
using K = KeyName;

// Keys as a console's key events give them, with no bytes behind them: the bindings alone
// decide. Shift, Alt and Meta change nothing on a cursor, editing or function key; on a key
// that types, any modifier but the character's own makes a key without a character.
TEST(KeyBindings, KeysWithTheirModifiers) {
  const std::pair<Key, Edit> cases[] = {
      {{K::Left | Modifier::Alt, {}}, {A::Left, {}}},
      {{K::Left | Modifier::Ctrl | Modifier::Shift, {}}, {A::WordLeft, {}}},
      {{K::End | Modifier::Ctrl | Modifier::Meta, {}}, {A::EraseToEnd, {}}},
      {{K::Home | Modifier::Ctrl, {}}, {A::Beep, {}}},
      {{K::F10 | Modifier::Ctrl | Modifier::Alt, {}}, {A::Ignore, {}}},
      {{asciiKey('a') | Modifier::Ctrl, "\x01"_bytes}, {A::Character, "\x01"_bytes}},
      {{asciiKey('g') | Modifier::Ctrl, "\x07"_bytes}, {A::Beep, {}}},
      {{asciiKey('c') | Modifier::Ctrl, "\x03"_bytes}, {A::Break, {}}},
      {{asciiKey('b') | Modifier::Alt, {}}, {A::Beep, {}}},
      {{K::Enter | Modifier::Alt, {}}, {A::Beep, {}}},
      {{K::Tab | Modifier::Shift, {}}, {A::Beep, {}}},
      {{asciiKey('x'), "x"_bytes}, {A::Character, "x"_bytes}},
      {{keyCode(K::Character), big5("中")}, {A::Character, big5("中")}},
      {{keyCode(K::Unknown), {}}, {A::Beep, {}}},
  };
  for (const auto& [key, edit] : cases)
    EXPECT_EQ(editOf(key), edit) << std::hex << static_cast<std::uint32_t>(key.code);
}

}  // namespace
}  // namespace vx
