#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "state/big5_literal.h"

namespace vx {

void PrintTo(const Key& key, std::ostream* out) {
  *out << "action " << static_cast<int>(key.action);
  if (!key.character.empty()) ::testing::internal::PrintStringTo(key.character, out);
}

namespace {

using A = KeyAction;

Key act(KeyAction action) { return {action, {}}; }
Key character(std::string_view utf8) { return {KeyAction::Character, big5(utf8)}; }

class KeyDecoderTest : public ::testing::Test {
 protected:
  Charset utf8 = *Charset::open("UTF-8");
  // What the terminal's bytes are inside, carried through the decoder's table.
  Key carried(std::string_view bytes) { return {KeyAction::Character, utf8.toBig5(bytes)}; }

  // The keys `bytes` decode to, the bytes arriving in one read.
  std::vector<Key> decode(std::string_view bytes, unsigned char erase = 0x7F) {
    KeyDecoder decoder(utf8, erase);
    decoder.feed(bytes);
    std::vector<Key> keys;
    while (auto key = decoder.next()) keys.push_back(*key);
    EXPECT_FALSE(decoder.waitForRest()) << "bytes left over after " << keys.size() << " keys";
    return keys;
  }
};

struct SequenceCase {
  const char* terminal;
  const char* bytes;
  KeyAction action;
};

TEST_F(KeyDecoderTest, SequencesOfEachTerminalFamily) {
  const SequenceCase cases[] = {
      {"xterm", "\x1b[D", A::Left},
      {"xterm", "\x1b[C", A::Right},
      {"xterm app", "\x1bOD", A::Left},
      {"xterm app", "\x1bOC", A::Right},
      {"xterm", "\x1b[H", A::Home},
      {"xterm app", "\x1bOH", A::Home},
      {"xterm", "\x1b[F", A::End},
      {"xterm app", "\x1bOF", A::End},
      {"xterm", "\x1b[1;5D", A::WordLeft},
      {"xterm", "\x1b[1;5C", A::WordRight},
      {"xterm ctrl+shift", "\x1b[1;6D", A::WordLeft},
      {"xterm shift", "\x1b[1;2D", A::Left},
      {"xterm", "\x1b[1;5F", A::EraseToEnd},
      {"xterm Ctrl+Home", "\x1b[1;5H", A::Beep},
      {"xterm", "\x1b[2~", A::ToggleInsert},
      {"xterm", "\x1b[3~", A::Delete},
      {"xterm Ctrl+Del", "\x1b[3;5~", A::Beep},
      {"xterm Up", "\x1b[A", A::Beep},
      {"xterm Down", "\x1bOB", A::Beep},
      {"xterm PgUp", "\x1b[5~", A::Beep},
      {"xterm Ctrl+PgDn", "\x1b[6;5~", A::Beep},
      {"xterm Shift+Tab", "\x1b[Z", A::Beep},
      {"xterm F1", "\x1bOP", A::Ignore},
      {"xterm F4", "\x1bOS", A::Ignore},
      {"xterm Shift+F1", "\x1b[1;2P", A::Ignore},
      {"xterm F5", "\x1b[15~", A::Ignore},
      {"xterm F10", "\x1b[21~", A::Ignore},
      {"xterm F11", "\x1b[23~", A::Beep},
      {"xterm keypad Enter", "\x1bOM", A::Enter},
      {"old xterm", "\x1bO5D", A::WordLeft},
      {"tmux/screen/linux", "\x1b[1~", A::Home},
      {"tmux/screen/linux", "\x1b[4~", A::End},
      {"tmux", "\x1b[4;5~", A::EraseToEnd},
      {"rxvt", "\x1b[7~", A::Home},
      {"rxvt", "\x1b[8~", A::End},
      {"rxvt", "\x1bOd", A::WordLeft},
      {"rxvt", "\x1bOc", A::WordRight},
      {"rxvt Ctrl+Home", "\x1b[7^", A::Beep},
      {"rxvt Ctrl+End", "\x1b[8^", A::EraseToEnd},
      {"rxvt Ctrl+Shift+End", "\x1b[8@", A::EraseToEnd},
      {"rxvt Shift+Ins", "\x1b[2$", A::ToggleInsert},
      {"rxvt Shift+Left", "\x1b[d", A::Left},
      {"rxvt Ctrl+Up", "\x1bOa", A::Beep},
      {"rxvt F1", "\x1b[11~", A::Ignore},
      {"linux F1", "\x1b[[A", A::Ignore},
      {"linux F5", "\x1b[[E", A::Ignore},
      {"linux keypad 5", "\x1b[G", A::Beep},
      {"private form", "\x1b[?1;2c", A::Beep},
  };
  for (const SequenceCase& c : cases) {
    EXPECT_EQ(decode(c.bytes), std::vector<Key>{act(c.action)})
        << c.terminal << " " << std::string(c.bytes + 1);
  }
}

TEST_F(KeyDecoderTest, ControlBytesOfTheTable) {
  const std::pair<unsigned char, KeyAction> cases[] = {
      {0x02, A::WordLeft},  {0x03, A::Break}, {0x05, A::EraseToEnd},   {0x06, A::WordRight},
      {0x08, A::Backspace}, {0x09, A::Tab},   {0x0A, A::Ignore},       {0x0B, A::Home},
      {0x0D, A::Enter},     {0x0E, A::End},   {0x12, A::ToggleInsert}, {0x14, A::Ignore},
      {0x15, A::EraseLine}, {0x1C, A::Right}, {0x1D, A::Left},         {0x7F, A::Backspace},
      {0x00, A::Beep},      {0x07, A::Beep},  {0x0C, A::Beep},         {0x1E, A::Beep},
      {0x1F, A::Beep},
  };
  for (auto [byte, action] : cases)
    EXPECT_EQ(decode(std::string(1, static_cast<char>(byte))), std::vector<Key>{act(action)})
        << "byte " << int(byte);
  for (unsigned char byte : {0x01, 0x04, 0x0F, 0x10, 0x11, 0x13, 0x16, 0x17, 0x18, 0x19, 0x1A}) {
    std::string bytes(1, static_cast<char>(byte));
    EXPECT_EQ(decode(bytes), (std::vector<Key>{{A::Character, bytes}})) << "byte " << int(byte);
  }
}

TEST_F(KeyDecoderTest, EraseKeyComesFromTheTerminal) {
  EXPECT_EQ(decode("\x7f", 0x7F), std::vector<Key>{act(A::Backspace)});
  EXPECT_EQ(decode("\x7f", 0x08), std::vector<Key>{act(A::Delete)});
  EXPECT_EQ(decode("\x08", 0x08), std::vector<Key>{act(A::Backspace)});
  EXPECT_EQ(decode("\x08", 0x7F), std::vector<Key>{act(A::Backspace)});
  EXPECT_EQ(decode("\x7f", 0), std::vector<Key>{act(A::Delete)});
}

TEST_F(KeyDecoderTest, BurstsOfKeysAndCharacters) {
  EXPECT_EQ(decode("a中\x1b[Db\r"), (std::vector<Key>{character("a"), character("中"), act(A::Left),
                                                      character("b"), act(A::Enter)}));
  // Esc followed at once by a byte that starts no sequence is the Esc key.
  EXPECT_EQ(decode("\x1bx"), (std::vector<Key>{act(A::EraseLine), character("x")}));
  EXPECT_EQ(decode("\x1b\x1b[C"), (std::vector<Key>{act(A::EraseLine), act(A::Right)}));
  // Pasted text between the brackets arrives as typed.
  EXPECT_EQ(decode("\x1b[200~你 a\x1b[201~"),
            (std::vector<Key>{act(A::Ignore), character("你"), character(" "), character("a"),
                              act(A::Ignore)}));
}

TEST_F(KeyDecoderTest, WhatBig5CannotHoldIsCarried) {
  EXPECT_EQ(decode("😀a"), (std::vector<Key>{carried("😀"), character("a")}));
  EXPECT_EQ(decode("\xff"
                   "b"),
            (std::vector<Key>{carried("\xff"), character("b")}));
  EXPECT_EQ(decode("\xe4"
                   "c"),
            (std::vector<Key>{carried("\xe4"), character("c")}));
}

TEST_F(KeyDecoderTest, WhenTheCodesRunOutANewCharacterBeeps) {
  Key known = carried("简");
  for (char32_t original = 0x20000; utf8.foreignCharacters()->codeFor(original); ++original) {
  }
  EXPECT_EQ(decode("😀简"), (std::vector<Key>{act(A::Beep), known}));
}

TEST_F(KeyDecoderTest, LoneEscIsToldFromASequenceByWaiting) {
  KeyDecoder decoder(utf8, 0x7F);
  decoder.feed("\x1b");
  EXPECT_FALSE(decoder.next());
  ASSERT_TRUE(decoder.waitForRest());
  EXPECT_LE(decoder.waitForRest()->count(), 50);
  decoder.giveUpWaiting();
  EXPECT_EQ(decoder.next(), act(A::EraseLine));
  EXPECT_FALSE(decoder.next());

  // The rest arriving in time completes the sequence.
  decoder.feed("\x1b[1;");
  EXPECT_FALSE(decoder.next());
  decoder.feed("5D");
  EXPECT_EQ(decoder.next(), act(A::WordLeft));

  // A sequence never finished: the Esc key, then the bytes as typed.
  decoder.feed("\x1b[");
  EXPECT_FALSE(decoder.next());
  decoder.giveUpWaiting();
  EXPECT_EQ(decoder.next(), act(A::EraseLine));
  EXPECT_EQ(decoder.next(), character("["));
  EXPECT_FALSE(decoder.waitForRest());
}

TEST_F(KeyDecoderTest, CharactersSplitAcrossReads) {
  KeyDecoder decoder(utf8, 0x7F);
  decoder.feed("ab\xe5\xad");
  EXPECT_EQ(decoder.next(), character("a"));
  EXPECT_EQ(decoder.next(), character("b"));
  EXPECT_FALSE(decoder.next());
  EXPECT_TRUE(decoder.waitForRest());
  decoder.feed("\xb8\xe7");
  EXPECT_EQ(decoder.next(), character("學"));
  EXPECT_FALSE(decoder.next());
  decoder.feed("\x94\x9f");
  EXPECT_EQ(decoder.next(), character("生"));

  // When the rest of a character never comes, its bytes are carried as they are.
  decoder.feed("\xe4\xb8");
  EXPECT_FALSE(decoder.next());
  decoder.giveUpWaiting();
  EXPECT_EQ(decoder.next(), carried("\xe4"));
  EXPECT_EQ(decoder.next(), carried("\xb8"));
  EXPECT_FALSE(decoder.next());
}

TEST_F(KeyDecoderTest, TheAwaitedCursorReportIsTakenApartFromTheKeys) {
  KeyDecoder decoder(utf8, 0x7F);
  decoder.awaitCursorReport();
  decoder.feed("a\x1b[D\x1b[12;");
  EXPECT_FALSE(decoder.takeCursorReport());
  decoder.feed("5Rb");
  EXPECT_EQ(decoder.takeCursorReport(), 4);
  // The keys typed around the report come as they were typed.
  EXPECT_EQ(decoder.next(), character("a"));
  EXPECT_EQ(decoder.next(), act(A::Left));
  EXPECT_EQ(decoder.next(), character("b"));
  EXPECT_FALSE(decoder.next());

  // Only the one report asked for: the same bytes again are Shift+F3.
  decoder.feed("\x1b[1;2R");
  EXPECT_FALSE(decoder.takeCursorReport());
  EXPECT_EQ(decoder.next(), act(A::Ignore));
}

TEST_F(KeyDecoderTest, WhatIsNoAwaitedCursorReportIsAKey) {
  KeyDecoder decoder(utf8, 0x7F);
  decoder.awaitCursorReport();
  decoder.feed("\x1b[;5R\x1b[5R");  // a number missing
  EXPECT_FALSE(decoder.takeCursorReport());
  EXPECT_EQ(decoder.next(), act(A::Ignore));
  EXPECT_EQ(decoder.next(), act(A::Ignore));

  // A report that comes too late.
  decoder.stopAwaitingCursorReport();
  decoder.feed("\x1b[3;9R");
  EXPECT_FALSE(decoder.takeCursorReport());
  EXPECT_EQ(decoder.next(), act(A::Ignore));

  // Keys held back while the report was awaited go with the rest when the keys are cleared.
  decoder.awaitCursorReport();
  decoder.feed("xy");
  EXPECT_FALSE(decoder.takeCursorReport());
  decoder.clear();
  EXPECT_FALSE(decoder.next());
}

TEST_F(KeyDecoderTest, TerminalsInABig5Charset) {
  Charset big5Charset = *Charset::open("BIG5");
  KeyDecoder decoder(big5Charset, 0x7F);
  decoder.feed("\xa4");
  EXPECT_FALSE(decoder.next());
  decoder.feed("\xa4\xa4\x40z");  // 中 and 一, whose trail byte is "@"
  EXPECT_EQ(decoder.next(), character("中"));
  EXPECT_EQ(decoder.next(), character("一"));
  EXPECT_EQ(decoder.next(), character("z"));
}

}  // namespace
}  // namespace vx
