/*
 * These tests drive a LineEditor key by key and compare its text, cursor, insert mode and the
 * outcome of each key. Text is written as UTF-8, turned into Big5 and cut into characters, so a
 * two-byte character reaches the editor as one key. The first test runs a table of key series on a
 * fresh editor each. The later ones apply keys one at a time, because they check the outcome of
 * single keys or state that lasts from one key to the next. Lengths and cursor positions are
 * counted in Big5 bytes, not in characters.
 */
#include "platform/terminal/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/big5_literal.h"
#include "support/big5_bytes.h"

namespace vx {
namespace {

using A = KeyAction;
using Outcome = LineEditor::Outcome;

// A series of keys: text typed character by character, and named keys.
struct Keys {
  std::vector<Edit> keys;
  // Cuts only at character boundaries: "a中" gives two keys, one of one byte and one of two. Cut
  // byte by byte, 中 would reach the editor as two halves, and the cases on two-byte characters
  // would test nothing. The keys are added behind those already there, and the returned reference
  // lets calls be chained in the order of typing.
  Keys& type(std::string_view utf8) {
    Big5Text text = big5(utf8);
    for (std::size_t i = 0; i < text.size();) {
      std::size_t length = characterLengthAt(text, i);
      keys.push_back({A::Character, text.substr(i, length)});
      i += length;
    }
    return *this;
  }
  // A named key carries no text, only its action. A times of 0 adds nothing.
  Keys& press(KeyAction action, int times = 1) {
    for (int i = 0; i < times; ++i) keys.push_back({action, {}});
    return *this;
  }
};

// One row of the table: the keys to apply and the state expected after the last of them. The
// outcomes of the single keys are not compared here.
struct EditCase {
  const char* name;
  Keys keys;
  const char* line;  // UTF-8
  // A byte offset into the Big5 text. Overwriting the a of "abc" with 中 leaves the cursor at 2,
  // behind one character of two bytes.
  std::size_t cursor;
  bool inserting;
};

Keys typed(std::string_view utf8) { return Keys().type(utf8); }

TEST(LineEditor, EditingKeys) {
  const EditCase cases[] = {
      {"overwrite by default", typed("abc").press(A::Home).type("X"), "Xbc", 1, false},
      {"Ins inserts", typed("abc").press(A::Home).press(A::ToggleInsert).type("XY"), "XYabc", 2,
       true},
      {"Ins toggles back", typed("ab").press(A::Home).press(A::ToggleInsert, 2).type("X"), "Xb", 1,
       false},
      {"typing at the end appends", typed("ab").press(A::ToggleInsert).type("c"), "abc", 3, true},
      {"Backspace", typed("abc").press(A::Left).press(A::Backspace), "ac", 1, false},
      {"Backspace at the start", typed("ab").press(A::Home).press(A::Backspace), "ab", 0, false},
      {"Del", typed("abc").press(A::Home).press(A::Delete), "bc", 0, false},
      {"Del at the end", typed("ab").press(A::Delete), "ab", 2, false},
      {"Esc", typed("abc").press(A::Left).press(A::EraseLine), "", 0, false},
      {"Ctrl+E", typed("abcd").press(A::Left, 2).press(A::EraseToEnd), "ab", 2, false},
      {"Home and End", typed("abc").press(A::Home).press(A::Right).press(A::End).type("d"), "abcd",
       4, false},
      {"Left at the start, Right at the end",
       typed("ab").press(A::Right).press(A::Home).press(A::Left), "ab", 0, false},
      {"Enter keeps the whole line", typed("abc").press(A::Home), "abc", 0, false},
      {"keys without change", typed("ab").press(A::Ignore).press(A::Beep), "ab", 2, false},
      {"control bytes are entered",
       Keys{{{A::Character, "\x01"_bytes}, {A::Character, "\x1a"_bytes}}}, "\x01\x1a", 2, false},

      // Two-byte characters move, vanish and are overwritten whole.
      {"Left over a two-byte character", typed("a中b").press(A::Left, 2), "a中b", 1, false},
      {"Backspace takes both bytes", typed("a中").press(A::Backspace), "a", 1, false},
      {"Del takes both bytes", typed("中文").press(A::Home).press(A::Delete), "文", 0, false},
      {"one byte over a two-byte character", typed("中文").press(A::Home).type("x"), "x文", 1,
       false},
      {"two bytes over a one-byte character", typed("abc").press(A::Home).type("中"), "中bc", 2,
       false},
      // 中 ends in 0xA4, which could also lead a character.
      {"a trail byte that looks like a lead byte", typed("中x").press(A::Left), "中x", 2, false},
      {"Backspace behind such a trail byte", typed("中x").press(A::Backspace), "中", 2, false},

      // Words are runs of letters, digits and two-byte characters.
      {"Ctrl+Left to the word before", typed("ab, cd").press(A::WordLeft), "ab, cd", 4, false},
      {"Ctrl+Left twice", typed("ab, cd").press(A::WordLeft, 2), "ab, cd", 0, false},
      {"Ctrl+Left inside a word", typed("hello").press(A::Left, 2).press(A::WordLeft), "hello", 0,
       false},
      {"two-byte characters make words", typed("x 中文,y").press(A::WordLeft, 2), "x 中文,y", 2,
       false},
      {"Ctrl+Right to the next word", typed("ab, 中1 c").press(A::Home).press(A::WordRight),
       "ab, 中1 c", 4, false},
      {"Ctrl+Right to the last word", typed("ab, 中1 c").press(A::Home).press(A::WordRight, 2),
       "ab, 中1 c", 8, false},
      {"Ctrl+Right past the last word", typed("ab cd ").press(A::Home).press(A::WordRight, 3),
       "ab cd ", 6, false},

      // Tab fills with blanks to the next multiple of 8 bytes.
      {"Tab from the start", Keys().press(A::Tab), "        ", 8, false},
      {"Tab behind text", typed("abc").press(A::Tab).type("d"), "abc     d", 9, false},
      {"Tab on a tab stop", typed("abcdefgh").press(A::Tab), "abcdefgh        ", 16, false},
      {"Tab counts bytes", typed("中文").press(A::Tab), "中文    ", 8, false},
      {"Tab overwrites", typed("abcdefghij").press(A::Home).press(A::Tab), "        ij", 8, false},
      {"Tab inserts", typed("ab").press(A::Home).press(A::ToggleInsert).press(A::Tab), "        ab",
       8, true},
  };
  // A new editor for each case keeps insert mode and cursor from leaking into the next. To trace
  // one: in "ab, 中1 c" the word 中1 starts at byte 4, behind "ab, ", and c at byte 8, as 中 takes
  // bytes 4 and 5. So one Ctrl+Right from the start stops at 4 and a second at 8.
  for (const EditCase& c : cases) {
    LineEditor editor;
    for (const Edit& key : c.keys.keys) editor.apply(key);
    EXPECT_EQ(editor.text(), big5(c.line)) << c.name;
    EXPECT_EQ(editor.cursor(), c.cursor) << c.name;
    EXPECT_EQ(editor.inserting(), c.inserting) << c.name;
  }
}

// True in the table means that insert mode outlasts the key. Keys that move the cursor, erase the
// line or part of it, or enter it end insert mode; the others leave it on.
TEST(LineEditor, WhichKeysSwitchInsertOff) {
  const std::pair<KeyAction, bool> cases[] = {
      {A::EraseLine, false}, {A::EraseToEnd, false}, {A::Home, false},     {A::End, false},
      {A::Left, false},      {A::Right, false},      {A::WordLeft, false}, {A::WordRight, false},
      {A::Enter, false},     {A::Backspace, true},   {A::Delete, true},    {A::Tab, true},
      {A::Ignore, true},     {A::Beep, true},
  };
  for (auto [action, staysOn] : cases) {
    LineEditor editor;
    editor.apply({A::Character, "abc"_bytes});
    // Left has to come before the toggle, since it switches insert mode off itself. It also puts
    // the cursor on a character, so that Delete has something to take.
    editor.apply({A::Left, {}});
    editor.apply({A::ToggleInsert, {}});
    editor.apply({action, {}});
    EXPECT_EQ(editor.inserting(), staysOn) << "action " << static_cast<int>(action);
  }
}

TEST(LineEditor, OutcomesEndTheLine) {
  LineEditor editor;
  EXPECT_EQ(editor.apply({A::Character, "a"_bytes}), Outcome::Edited);
  EXPECT_EQ(editor.apply({A::Beep, {}}), Outcome::Beep);
  // Neither outcome clears the editor: Enter is still accepted after Break, and the text is still
  // there at the end.
  EXPECT_EQ(editor.apply({A::Break, {}}), Outcome::Broken);
  EXPECT_EQ(editor.apply({A::Enter, {}}), Outcome::Accepted);
  EXPECT_EQ(editor.text(), "a");
}

// Up and Down walk the earlier lines, the newest first. A line walked to is edited as a typed one
// and keeps its edits while the walk goes on; Down past the newest gives back the line that was
// being typed. Without earlier lines both beep and change nothing, insert mode included.
TEST(LineEditor, UpAndDownWalkTheEarlierLines) {
  // Oldest first: the last element is the newest line, which the first Up shows.
  const std::vector<Big5Text> earlier = {"ls"_ascii, big5("echo 中文")};
  LineEditor editor(false, &earlier);
  for (const Edit& key : typed("ca").keys) editor.apply(key);
  EXPECT_EQ(editor.apply({A::EarlierLine, {}}), Outcome::Edited);
  EXPECT_EQ(editor.text(), big5("echo 中文"));
  EXPECT_EQ(editor.cursor(), editor.text().size());
  // Takes 文 off the earlier line. The walk goes on to "ls" and comes back, and the line must then
  // read "echo 中", not as it was in the list.
  editor.apply({A::Backspace, {}});
  editor.apply({A::EarlierLine, {}});
  EXPECT_EQ(editor.text(), "ls");
  // "ls" is the oldest line, so there is nothing further up: the key beeps and the line stays.
  EXPECT_EQ(editor.apply({A::EarlierLine, {}}), Outcome::Beep);
  EXPECT_EQ(editor.text(), "ls");
  editor.apply({A::LaterLine, {}});
  EXPECT_EQ(editor.text(), big5("echo 中"));
  editor.apply({A::LaterLine, {}});
  EXPECT_EQ(editor.text(), "ca");
  EXPECT_EQ(editor.cursor(), 2u);
  EXPECT_EQ(editor.apply({A::LaterLine, {}}), Outcome::Beep);
  EXPECT_EQ(editor.apply({A::Enter, {}}), Outcome::Accepted);
  EXPECT_EQ(editor.text(), "ca");

  const std::vector<Big5Text> none;
  // An empty list and no list at all must behave alike. The cast gives the null the same pointer
  // type as &none, without which the braced list would have no single element type.
  for (const std::vector<Big5Text>* lines : {&none, static_cast<decltype(&none)>(nullptr)}) {
    LineEditor plain(false, lines);
    for (const Edit& key : typed("ab").keys) plain.apply(key);
    plain.apply({A::ToggleInsert, {}});
    EXPECT_EQ(plain.apply({A::EarlierLine, {}}), Outcome::Beep);
    EXPECT_EQ(plain.apply({A::LaterLine, {}}), Outcome::Beep);
    EXPECT_EQ(plain.text(), "ab");
    EXPECT_TRUE(plain.inserting());
  }
}

// On a terminal that cannot move its cursor back over the line, the line changes at its end only.
TEST(LineEditor, AtTheEndOnly) {
  LineEditor editor(true);
  // Tried on an empty line first. Home is tried again below with text in the line, so the beep
  // does not hang on the line being empty.
  for (KeyAction moving : {A::Home, A::End, A::Left, A::Right, A::WordLeft, A::WordRight, A::Delete,
                           A::EraseToEnd, A::ToggleInsert})
    EXPECT_EQ(editor.apply({moving, {}}), Outcome::Beep) << static_cast<int>(moving);
  for (const Edit& key : typed("ab中").keys) EXPECT_EQ(editor.apply(key), Outcome::Edited);
  EXPECT_EQ(editor.apply({A::Home, {}}), Outcome::Beep);
  // "ab中" is 4 bytes, so Tab adds 4 blanks up to byte 8. The two Backspaces take two of them,
  // which leaves 6 bytes.
  EXPECT_EQ(editor.apply({A::Tab, {}}), Outcome::Edited);
  EXPECT_EQ(editor.apply({A::Backspace, {}}), Outcome::Edited);
  EXPECT_EQ(editor.apply({A::Backspace, {}}), Outcome::Edited);
  EXPECT_EQ(editor.text(), big5("ab中  "));
  EXPECT_EQ(editor.cursor(), editor.text().size());
  EXPECT_EQ(editor.apply({A::EraseLine, {}}), Outcome::Edited);
  EXPECT_EQ(editor.text(), "");
  EXPECT_EQ(editor.apply({A::Break, {}}), Outcome::Broken);
}

TEST(LineEditor, LineHoldsAtMost255Bytes) {
  LineEditor editor;
  // ASSERT stops the test at the first refused key, as the checks below mean nothing unless the
  // line is exactly full.
  for (int i = 0; i < 255; ++i) ASSERT_EQ(editor.apply({A::Character, "x"_bytes}), Outcome::Edited);
  EXPECT_EQ(editor.apply({A::Character, "y"_bytes}), Outcome::Full);
  EXPECT_EQ(editor.text(), std::string(255, 'x'));

  // Overwriting keeps the length, so it goes on; a two-byte character over one byte does not.
  editor.apply({A::Home, {}});
  EXPECT_EQ(editor.apply({A::Character, "y"_bytes}), Outcome::Edited);
  // 中 in place of one x would make 256 bytes.
  EXPECT_EQ(editor.apply({A::Character, big5("中")}), Outcome::Full);
  // The cursor stands at 1 behind the y, so Tab overwrites bytes 1 to 7 with blanks and stops at 8
  // without making the line longer.
  EXPECT_EQ(editor.apply({A::Tab, {}}), Outcome::Edited);
  EXPECT_EQ(editor.cursor(), 8u);
  // With insert mode on, a key adds bytes instead of replacing them, so even a single one is
  // refused.
  editor.apply({A::ToggleInsert, {}});
  EXPECT_EQ(editor.apply({A::Character, "z"_bytes}), Outcome::Full);
  EXPECT_EQ(editor.apply({A::Tab, {}}), Outcome::Full);
  EXPECT_EQ(editor.text().size(), 255u);

  // A two-byte character needs two bytes of room.
  LineEditor almost;
  for (int i = 0; i < 254; ++i) almost.apply({A::Character, "x"_bytes});
  EXPECT_EQ(almost.apply({A::Character, big5("中")}), Outcome::Full);
  // The refused 中 took up no room: the one free byte is still there for an x.
  EXPECT_EQ(almost.apply({A::Character, "x"_bytes}), Outcome::Edited);

  // A Tab stops where the line is full.
  LineEditor tabbed;
  for (int i = 0; i < 250; ++i) tabbed.apply({A::Character, "x"_bytes});
  // From 250 the next multiple of 8 is 256, but only 5 blanks fit. They stay in the line although
  // the outcome is Full, unlike a refused character, which adds nothing.
  EXPECT_EQ(tabbed.apply({A::Tab, {}}), Outcome::Full);
  EXPECT_EQ(tabbed.text(), std::string(250, 'x') + "     ");
}

}  // namespace
}  // namespace vx
