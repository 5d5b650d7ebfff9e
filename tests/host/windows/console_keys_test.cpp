/*
 * Turns made-up console key events into bytes and compares them with what a terminal would send,
 * then feeds such bytes to the KeyDecoder to see the same keys come out. Both tests build their
 * events with keyDown and join the bytes with bytesOf, so no real console is needed.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <vector>

#include "host/windows/console.h"
#include "platform/terminal/key_decoder.h"
#include "platform/text/charset.h"

namespace vx::host::windows {
namespace {

KEY_EVENT_RECORD keyDown(WORD key, wchar_t character, DWORD state = 0, WORD repeat = 1) {
  KEY_EVENT_RECORD event{};
  event.bKeyDown = TRUE;
  event.wRepeatCount = repeat;
  event.wVirtualKeyCode = key;
  event.uChar.UnicodeChar = character;
  event.dwControlKeyState = state;
  return event;
}

// All events append to one string in order, because one character may need two events: a surrogate
// pair gives its bytes only after the second half.
std::string bytesOf(const std::vector<KEY_EVENT_RECORD>& events) {
  std::string bytes;
  for (const KEY_EVENT_RECORD& event : events) appendKeyBytes(event, bytes);
  return bytes;
}

TEST(ConsoleKeysTest, KeyEventsBecomeTheBytesATerminalSends) {
  struct Case {
    const char* name;
    std::vector<KEY_EVENT_RECORD> events;
    std::string bytes;
  };
  // keyDown always makes a press, so the release is made by hand; it keeps its character to show
  // that the key's going up adds nothing.
  KEY_EVENT_RECORD released = keyDown('A', L'a');
  released.bKeyDown = FALSE;
  // A modifier is sent as 1 plus its weight, Shift 1 and Ctrl 4, so Shift+End has 2 and Ctrl+Left
  // has 5. The surrogates D840 and DC00 make U+20000, which is F0 A0 80 80 in UTF-8.
  const Case cases[] = {
      {"a letter", {keyDown('A', L'a')}, "a"},
      {"held down", {keyDown('A', L'a', 0, 3)}, "aaa"},
      {"中", {keyDown(0, L'\u4E2D')}, "中"},
      {"a surrogate pair, once both halves came",
       {keyDown(0, 0xD840), keyDown(0, 0xDC00)},
       "\xF0\xA0\x80\x80"},
      {"Enter", {keyDown(VK_RETURN, L'\r')}, "\r"},
      {"Backspace", {keyDown(VK_BACK, L'\b')}, "\x7f"},
      {"Ctrl+C", {keyDown('C', 3, LEFT_CTRL_PRESSED)}, "\x03"},
      {"Up", {keyDown(VK_UP, 0)}, "\x1b[A"},
      {"Ctrl+Left", {keyDown(VK_LEFT, 0, RIGHT_CTRL_PRESSED)}, "\x1b[1;5D"},
      {"Shift+End", {keyDown(VK_END, 0, SHIFT_PRESSED)}, "\x1b[1;2F"},
      {"Delete", {keyDown(VK_DELETE, 0)}, "\x1b[3~"},
      {"Insert", {keyDown(VK_INSERT, 0)}, "\x1b[2~"},
      {"F1", {keyDown(VK_F1, 0)}, "\x1bOP"},
      {"F5", {keyDown(VK_F5, 0)}, "\x1b[15~"},
      {"Shift+F1", {keyDown(VK_F1, 0, SHIFT_PRESSED)}, "\x1b[1;2P"},
      {"Ctrl+Delete", {keyDown(VK_DELETE, 0, LEFT_CTRL_PRESSED)}, "\x1b[3;5~"},
      {"Alt+x", {keyDown('X', L'x', LEFT_ALT_PRESSED)}, "\x1bx"},
      {"AltGr's own character", {keyDown('Q', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED)}, "@"},
      {"Shift alone", {keyDown(VK_SHIFT, 0, SHIFT_PRESSED)}, ""},
      {"a release", {released}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(bytesOf(c.events), c.bytes) << c.name;
}

// The editor takes the console's keys as it takes a terminal's.
TEST(ConsoleKeysTest, TheEditorDecodesThemAsKeys) {
  auto charset = Charset::open("UTF-8");
  ASSERT_TRUE(charset);
  KeyDecoder decoder(*charset, 0x7F, std::chrono::milliseconds(100));
  // The four keys arrive as one run of 3, 6, 1 and 4 bytes with nothing between them, so each
  // next() must find where its key ends.
  decoder.feed(bytesOf({keyDown(0, L'\u4E2D'), keyDown(VK_LEFT, 0, LEFT_CTRL_PRESSED),
                        keyDown(VK_BACK, L'\b'), keyDown(VK_DELETE, 0)}));
  auto chinese = decoder.next();
  ASSERT_TRUE(chinese);
  EXPECT_EQ(chinese->code, keyCode(KeyName::Character));
  // The character went in as UTF-16, passed through UTF-8 and is held by the editor as Big5.
  EXPECT_EQ(chinese->character, Big5Text(std::string("\xA4\xA4")));
  auto left = decoder.next();
  ASSERT_TRUE(left);
  EXPECT_EQ(left->code, KeyName::Left | Modifier::Ctrl);
  auto back = decoder.next();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->code, keyCode(KeyName::Backspace));
  auto del = decoder.next();
  ASSERT_TRUE(del);
  EXPECT_EQ(del->code, keyCode(KeyName::Delete));
}

}  // namespace
}  // namespace vx::host::windows
