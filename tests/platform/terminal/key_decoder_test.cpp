#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/terminal/key_bindings.h"
#include "state/big5_literal.h"

namespace vx {

void PrintTo(const Edit& key, std::ostream* out) {
  *out << "action " << static_cast<int>(key.action);
  if (!key.character.empty()) ::testing::internal::PrintStringTo(key.character.str(), out);
}

namespace {

using A = KeyAction;
using namespace std::chrono_literals;

Edit act(KeyAction action) { return {action, {}}; }
Edit character(std::string_view utf8) { return {KeyAction::Character, big5(utf8)}; }

// What the next key decoded asks of the line.
std::optional<Edit> nextEdit(KeyDecoder& decoder) {
  std::optional<Key> key = decoder.next();
  if (!key) return std::nullopt;
  return editOf(*key);
}

class KeyDecoderTest : public ::testing::Test {
 protected:
  Charset utf8 = *Charset::open("UTF-8");
  // What the terminal's bytes are inside, carried through the decoder's table.
  Edit carried(std::string_view bytes) { return {KeyAction::Character, utf8.toBig5(bytes)}; }

  // The keys `bytes` decode to, the bytes arriving in one read.
  std::vector<Edit> decode(std::string_view bytes, unsigned char erase = 0x7F) {
    KeyDecoder decoder(utf8, erase, 100ms);
    decoder.feed(bytes);
    std::vector<Edit> keys;
    while (auto key = decoder.next()) keys.push_back(editOf(*key));
    EXPECT_FALSE(decoder.waitForRest()) << "bytes left over after " << keys.size() << " keys";
    return keys;
  }
};

struct SequenceCase {
  const char* terminal;
  const char* key;  // the terminfo capability, or the key where terminfo has none
  const char* bytes;
  KeyAction action;
};

// Each family's keys as its terminfo entry gives them (infocmp -1), and as the terminal's own key
// table gives them with the cursor keys and keypad in normal mode, the mode the keyboard is taken
// in: there xterm's kcub1 "ESC O D" comes as "ESC [ D", and "ESC O D" is PuTTY's Ctrl+Left.
TEST_F(KeyDecoderTest, SequencesOfEachTerminalFamily) {
  const SequenceCase cases[] = {
      {"xterm", "kcub1 in normal mode", "\x1b[D", A::Left},
      {"xterm", "kcuf1 in normal mode", "\x1b[C", A::Right},
      {"xterm", "khome in normal mode", "\x1b[H", A::Home},
      {"xterm", "kend in normal mode", "\x1b[F", A::End},
      {"xterm", "kdch1", "\x1b[3~", A::Delete},
      {"xterm", "kich1", "\x1b[2~", A::ToggleInsert},
      {"xterm", "kLFT5", "\x1b[1;5D", A::WordLeft},
      {"xterm", "kRIT5", "\x1b[1;5C", A::WordRight},
      {"xterm", "kEND5", "\x1b[1;5F", A::EraseToEnd},
      {"xterm", "kHOM5", "\x1b[1;5H", A::Beep},
      {"xterm", "kDC5", "\x1b[3;5~", A::Beep},
      {"xterm", "kcbt", "\x1b[Z", A::Beep},
      {"xterm", "kLFT", "\x1b[1;2D", A::Left},
      {"xterm", "Ctrl+Shift+Left", "\x1b[1;6D", A::WordLeft},
      {"xterm", "kcuu1 in normal mode", "\x1b[A", A::EarlierLine},
      {"xterm", "kcud1 in normal mode", "\x1b[B", A::LaterLine},
      {"xterm", "kUP", "\x1b[1;2A", A::EarlierLine},
      {"xterm", "kUP5", "\x1b[1;5A", A::Beep},
      {"rxvt", "kUP", "\x1b[a", A::EarlierLine},
      {"xterm", "kcud1", "\x1bOB", A::Beep},
      {"xterm", "kpp", "\x1b[5~", A::Beep},
      {"xterm", "Ctrl+PgDn", "\x1b[6;5~", A::Beep},
      {"xterm", "kf1", "\x1bOP", A::Ignore},
      {"xterm", "kf4", "\x1bOS", A::Ignore},
      {"xterm", "kf13", "\x1b[1;2P", A::Ignore},
      {"xterm", "kf5", "\x1b[15~", A::Ignore},
      {"xterm", "kf10", "\x1b[21~", A::Ignore},
      {"xterm", "kf11", "\x1b[23~", A::Beep},
      {"xterm", "kent", "\x1bOM", A::Enter},
      {"xterm", "kmous", "\x1b[M !!", A::Ignore},
      {"xterm", "kmous, far right", "\x1b[M#\xff\x21", A::Ignore},
      {"xterm-r6", "kLFT5", "\x1bO5D", A::WordLeft},
      {"xterm+pcc1, nsterm", "kLFT5", "\x1b[5D", A::WordLeft},
      {"xterm+pcc1, nsterm", "kRIT5", "\x1b[5C", A::WordRight},
      {"putty", "kcub1 in normal mode", "\x1b[D", A::Left},
      {"putty", "kcuf1 in normal mode", "\x1b[C", A::Right},
      {"putty", "Ctrl+Left in normal mode", "\x1bOD", A::WordLeft},
      {"putty", "Ctrl+Right in normal mode", "\x1bOC", A::WordRight},
      {"putty", "khome", "\x1b[1~", A::Home},
      {"putty", "kend", "\x1b[4~", A::End},
      {"putty", "kdch1", "\x1b[3~", A::Delete},
      {"putty", "kich1", "\x1b[2~", A::ToggleInsert},
      {"putty-sco", "kich1", "\x1b[L", A::ToggleInsert},
      {"st", "Delete with the keypad in normal mode", "\x1b[P", A::Delete},
      {"st", "Insert with the keypad in normal mode", "\x1b[4h", A::ToggleInsert},
      {"st", "Ctrl+End", "\x1b[J", A::EraseToEnd},
      {"st", "Home in normal mode", "\x1b[H", A::Home},
      {"st", "kend", "\x1b[4~", A::End},
      {"st", "kLFT5", "\x1b[1;5D", A::WordLeft},
      {"st", "Shift+Home", "\x1b[2J", A::Beep},
      {"st", "Shift+End", "\x1b[K", A::Beep},
      {"tmux/screen", "kcub1 in normal mode", "\x1b[D", A::Left},
      {"tmux/screen", "khome", "\x1b[1~", A::Home},
      {"tmux/screen", "kend", "\x1b[4~", A::End},
      {"tmux", "kLFT5", "\x1b[1;5D", A::WordLeft},
      {"tmux", "kEND5", "\x1b[1;5F", A::EraseToEnd},
      {"tmux", "Ctrl+End without extended keys", "\x1b[4;5~", A::EraseToEnd},
      {"tmux, old", "Ctrl+Left in normal mode", "\x1bOD", A::WordLeft},
      {"linux", "kcub1", "\x1b[D", A::Left},
      {"linux", "kcuf1", "\x1b[C", A::Right},
      {"linux", "khome", "\x1b[1~", A::Home},
      {"linux", "kend", "\x1b[4~", A::End},
      {"linux", "kdch1", "\x1b[3~", A::Delete},
      {"linux", "kich1", "\x1b[2~", A::ToggleInsert},
      {"linux", "kcbt", "\x1b\t", A::Beep},
      {"linux", "kf1", "\x1b[[A", A::Ignore},
      {"linux", "kf5", "\x1b[[E", A::Ignore},
      {"linux", "kb2", "\x1b[G", A::Beep},
      {"rxvt", "kcub1", "\x1b[D", A::Left},
      {"rxvt", "khome", "\x1b[7~", A::Home},
      {"rxvt", "kend", "\x1b[8~", A::End},
      {"rxvt", "kLFT5", "\x1bOd", A::WordLeft},
      {"rxvt", "kRIT5", "\x1bOc", A::WordRight},
      {"rxvt", "kHOM5", "\x1b[7^", A::Beep},
      {"rxvt", "kEND5", "\x1b[8^", A::EraseToEnd},
      {"rxvt", "kDC5", "\x1b[3^", A::Beep},
      {"rxvt", "Ctrl+Shift+End", "\x1b[8@", A::EraseToEnd},
      {"rxvt", "kIC", "\x1b[2$", A::ToggleInsert},
      {"rxvt", "kLFT", "\x1b[d", A::Left},
      {"rxvt", "Ctrl+Up", "\x1bOa", A::Beep},
      {"rxvt", "kf1", "\x1b[11~", A::Ignore},
      {"ansi, scoansi, cons25", "kich1", "\x1b[L", A::ToggleInsert},
      {"ansi, scoansi, cons25", "khome", "\x1b[H", A::Home},
      {"scoansi, cons25", "kend", "\x1b[F", A::End},
      {"att6386, mach, minix", "kich1", "\x1b[@", A::ToggleInsert},
      {"att6386, aixterm", "kdch1", "\x1b[P", A::Delete},
      {"vt220", "kcub1", "\x1b[D", A::Left},
      {"vt220", "kdch1", "\x1b[3~", A::Delete},
      {"any", "a private form", "\x1b[?1;2c", A::Beep},
  };
  for (const SequenceCase& c : cases) {
    EXPECT_EQ(decode(c.bytes), std::vector<Edit>{act(c.action)})
        << c.terminal << " " << c.key << ": " << std::string(c.bytes + 1);
  }
}

// The editor's table gives most keys a control byte as an alternative: each acts as its main
// key's sequence does. The control bytes the table enters go into the line as themselves; every
// other one beeps.
TEST_F(KeyDecoderTest, EachAlternativeActsAsItsMainKey) {
  auto keysOf = [&](std::string_view bytes) {
    KeyDecoder decoder(utf8, 0x08, 100ms);
    decoder.feed(bytes);
    decoder.giveUpWaiting();
    std::vector<Edit> keys;
    while (auto key = decoder.next()) keys.push_back(editOf(*key));
    return keys;
  };
  const std::pair<char, const char*> alternatives[] = {
      {'\x15', "\x1b"},       // Ctrl+U, Esc
      {'\x05', "\x1b[1;5F"},  // Ctrl+E, Ctrl+End
      {'\x0b', "\x1b[H"},     // Ctrl+K, Home
      {'\x0e', "\x1b[F"},     // Ctrl+N, End
      {'\x1d', "\x1b[D"},     // Ctrl+], Left
      {'\x1c', "\x1b[C"},     // Ctrl+\, Right
      {'\x02', "\x1b[1;5D"},  // Ctrl+B, Ctrl+Left
      {'\x06', "\x1b[1;5C"},  // Ctrl+F, Ctrl+Right
      {'\x12', "\x1b[2~"},    // Ctrl+R, Ins
      {'\x7f', "\x1b[3~"},    // byte 127 where the erase key is Ctrl+H, Del
      {'\x0d', "\x1bOM"},     // Ctrl+M, the keypad's Enter
      {'\x0a', "\x1bOP"},     // Line Feed, F1: no change
      {'\x14', "\x1bOP"},     // Ctrl+T, F1
  };
  std::string acting = "\x03\x08\x09";  // the break, Backspace and Tab have no other key
  for (auto [control, sequence] : alternatives) {
    std::vector<Edit> keys = keysOf(std::string(1, control));
    EXPECT_EQ(keys, keysOf(sequence)) << "byte " << int(control);
    EXPECT_NE(keys, std::vector<Edit>{act(A::Beep)}) << "byte " << int(control);
    acting += control;
  }
  const std::string entered = "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a";
  for (char control = 0; control < 0x20; ++control) {
    if (acting.find(control) != std::string::npos || control == '\x1b') continue;
    std::string byte(1, control);
    std::vector<Edit> expected{entered.find(control) != std::string::npos
                                   ? Edit{A::Character, Big5Text(byte)}
                                   : act(A::Beep)};
    EXPECT_EQ(keysOf(byte), expected) << "byte " << int(control);
  }
}

TEST_F(KeyDecoderTest, EraseKeyComesFromTheTerminal) {
  EXPECT_EQ(decode("\x7f", 0x7F), std::vector<Edit>{act(A::Backspace)});
  EXPECT_EQ(decode("\x7f", 0x08), std::vector<Edit>{act(A::Delete)});
  EXPECT_EQ(decode("\x08", 0x08), std::vector<Edit>{act(A::Backspace)});
  EXPECT_EQ(decode("\x08", 0x7F), std::vector<Edit>{act(A::Backspace)});
  EXPECT_EQ(decode("\x7f", 0), std::vector<Edit>{act(A::Delete)});
}

TEST_F(KeyDecoderTest, BurstsOfKeysAndCharacters) {
  EXPECT_EQ(decode("a中\x1b[Db\r"),
            (std::vector<Edit>{character("a"), character("中"), act(A::Left), character("b"),
                               act(A::Enter)}));
  // Esc twice is the Esc key, then whatever the second one starts.
  EXPECT_EQ(decode("\x1b\x1b[C"), (std::vector<Edit>{act(A::EraseLine), act(A::Right)}));
}

// Text pasted between brackets arrives as typed, the brackets dropped, each line end (CR, LF or
// both) as Enter; outside them a line feed changes nothing.
TEST_F(KeyDecoderTest, PastedLinesComeAsTyped) {
  EXPECT_EQ(decode("\x1b[200~你 a\x1b[201~"),
            (std::vector<Edit>{character("你"), character(" "), character("a")}));
  EXPECT_EQ(decode("\x1b[200~a\nb\r\nc\r\rd\x1b[201~\n"),
            (std::vector<Edit>{character("a"), act(A::Enter), character("b"), act(A::Enter),
                               character("c"), act(A::Enter), act(A::Enter), character("d"),
                               act(A::Ignore)}));
  KeyDecoder decoder(utf8, 0x7F, 100ms);
  decoder.feed("\x1b[200~x\r");
  EXPECT_EQ(nextEdit(decoder), character("x"));
  EXPECT_EQ(nextEdit(decoder), act(A::Enter));
  EXPECT_FALSE(decoder.next());
  decoder.feed("\ny\x1b[201~");  // the pair's LF in a later read
  EXPECT_EQ(nextEdit(decoder), character("y"));
  EXPECT_FALSE(decoder.next());
}

// Esc and a byte that starts no sequence, in one read, is one key with Alt held: it has no
// character, and neither the Esc nor the byte is taken for a key of its own.
TEST_F(KeyDecoderTest, AltWithAKeyIsAKeyWithoutACharacter) {
  const std::pair<const char*, const char*> cases[] = {
      {"Alt+B",
       "\x1b"
       "b"},
      {"Alt+Shift+B",
       "\x1b"
       "B"},
      {"Alt+.", "\x1b."},
      {"Alt+Backspace", "\x1b\x7f"},
      {"Alt+Ctrl+H", "\x1b\x08"},
      {"Alt+Enter", "\x1b\r"},
      {"Alt+中", "\x1b中"},
      {"Alt+é", "\x1b\xc3\xa9"},
      {"linux Shift+Tab", "\x1b\t"},
  };
  for (auto [name, bytes] : cases)
    EXPECT_EQ(decode(bytes), std::vector<Edit>{act(A::Beep)}) << name;
  EXPECT_EQ(decode("ab\x1b"
                   "bc"),
            (std::vector<Edit>{character("a"), character("b"), act(A::Beep), character("c")}));
}

TEST_F(KeyDecoderTest, WhatBig5CannotHoldIsCarried) {
  EXPECT_EQ(decode("😀a"), (std::vector<Edit>{carried("😀"), character("a")}));
  EXPECT_EQ(decode("\xff"
                   "b"),
            (std::vector<Edit>{carried("\xff"), character("b")}));
  EXPECT_EQ(decode("\xe4"
                   "c"),
            (std::vector<Edit>{carried("\xe4"), character("c")}));
}

TEST_F(KeyDecoderTest, WhenTheCodesRunOutANewCharacterBeeps) {
  Edit known = carried("简");
  for (char32_t original = 0x20000; utf8.foreignCharacters()->codeFor(original); ++original) {
  }
  EXPECT_EQ(decode("😀简"), (std::vector<Edit>{act(A::Beep), known}));
}

TEST_F(KeyDecoderTest, LoneEscIsToldFromASequenceByWaiting) {
  KeyDecoder decoder(utf8, 0x7F, 120ms);
  decoder.feed("\x1b");
  EXPECT_FALSE(decoder.next());
  EXPECT_EQ(decoder.waitForRest(), 120ms);
  decoder.giveUpWaiting();
  EXPECT_EQ(nextEdit(decoder), act(A::EraseLine));
  EXPECT_FALSE(decoder.next());

  // The rest arriving in time completes the sequence, however many pieces it comes in; each
  // piece gives the rest the whole wait again.
  for (const char* piece : {"\x1b", "[", "1", ";"}) {
    decoder.feed(piece);
    EXPECT_FALSE(decoder.next());
    EXPECT_EQ(decoder.waitForRest(), 120ms);
  }
  decoder.feed("5D");
  EXPECT_EQ(nextEdit(decoder), act(A::WordLeft));

  // A sequence never finished is one key cut short (Alt+[ sends "ESC [" alone): a beep, and none
  // of its bytes is typed.
  for (const char* cut : {"\x1b[", "\x1bO", "\x1b[1;5", "\x1b[M!", "\x1b\xe4\xb8"}) {
    decoder.feed(cut);
    EXPECT_FALSE(decoder.next());
    decoder.giveUpWaiting();
    EXPECT_EQ(nextEdit(decoder), act(A::Beep)) << cut + 1;
    EXPECT_FALSE(decoder.next());
    EXPECT_FALSE(decoder.waitForRest());
  }
}

TEST(SequenceWait, ComesFromEscDelayInMilliseconds) {
  const std::pair<const char*, std::chrono::milliseconds> cases[] = {
      {nullptr, 100ms}, {"", 100ms},   {"25", 25ms},    {"0", 0ms},
      {"1000", 1000ms}, {"-5", 100ms}, {"12ms", 100ms}, {"99999999999999999999", 100ms},
  };
  for (auto [value, wait] : cases)
    EXPECT_EQ(sequenceWaitFrom(value), wait) << (value ? value : "unset");
}

TEST_F(KeyDecoderTest, CharactersSplitAcrossReads) {
  KeyDecoder decoder(utf8, 0x7F, 100ms);
  decoder.feed("ab\xe5\xad");
  EXPECT_EQ(nextEdit(decoder), character("a"));
  EXPECT_EQ(nextEdit(decoder), character("b"));
  EXPECT_FALSE(decoder.next());
  EXPECT_TRUE(decoder.waitForRest());
  decoder.feed("\xb8\xe7");
  EXPECT_EQ(nextEdit(decoder), character("學"));
  EXPECT_FALSE(decoder.next());
  decoder.feed("\x94\x9f");
  EXPECT_EQ(nextEdit(decoder), character("生"));

  // When the rest of a character never comes, its bytes are carried as they are.
  decoder.feed("\xe4\xb8");
  EXPECT_FALSE(decoder.next());
  decoder.giveUpWaiting();
  EXPECT_EQ(nextEdit(decoder), carried("\xe4"));
  EXPECT_EQ(nextEdit(decoder), carried("\xb8"));
  EXPECT_FALSE(decoder.next());
}

TEST_F(KeyDecoderTest, TheAwaitedCursorReportIsTakenApartFromTheKeys) {
  KeyDecoder decoder(utf8, 0x7F, 100ms);
  decoder.awaitCursorReport();
  decoder.feed("a\x1b[D\x1b[12;");
  EXPECT_FALSE(decoder.takeCursorReport());
  decoder.feed("5Rb");
  EXPECT_EQ(decoder.takeCursorReport(), (CursorPosition{11, 4}));
  // The keys typed around the report come as they were typed.
  EXPECT_EQ(nextEdit(decoder), character("a"));
  EXPECT_EQ(nextEdit(decoder), act(A::Left));
  EXPECT_EQ(nextEdit(decoder), character("b"));
  EXPECT_FALSE(decoder.next());

  // Only the one report asked for: the same bytes again are Shift+F3.
  decoder.feed("\x1b[1;2R");
  EXPECT_FALSE(decoder.takeCursorReport());
  EXPECT_EQ(nextEdit(decoder), act(A::Ignore));
}

TEST_F(KeyDecoderTest, WhatIsNoAwaitedCursorReportIsAKey) {
  KeyDecoder decoder(utf8, 0x7F, 100ms);
  decoder.awaitCursorReport();
  decoder.feed("\x1b[;5R\x1b[5R");  // a number missing
  EXPECT_FALSE(decoder.takeCursorReport());
  EXPECT_EQ(nextEdit(decoder), act(A::Ignore));
  EXPECT_EQ(nextEdit(decoder), act(A::Ignore));

  // Keys held back while the report was awaited go with the rest when the keys are cleared.
  decoder.awaitCursorReport();
  decoder.feed("xy");
  EXPECT_FALSE(decoder.takeCursorReport());
  decoder.clear();
  EXPECT_FALSE(decoder.next());
}

// An answer given up on is owed: when it comes, however late, it is swallowed, once.
TEST_F(KeyDecoderTest, AReportThatComesAfterItsWaitIsNeverTyped) {
  KeyDecoder decoder(utf8, 0x7F, 100ms);
  decoder.awaitCursorReport();
  decoder.feed("a");
  EXPECT_FALSE(decoder.takeCursorReport());
  decoder.stopAwaitingCursorReport();
  EXPECT_TRUE(decoder.reportOwed());
  decoder.feed("\x1b[3;9Rb");
  EXPECT_EQ(nextEdit(decoder), character("a"));
  EXPECT_EQ(nextEdit(decoder), character("b"));
  EXPECT_FALSE(decoder.next());
  EXPECT_FALSE(decoder.reportOwed());
  decoder.feed("\x1b[3;9R");  // owed no more: the form of Shift+F3
  EXPECT_EQ(nextEdit(decoder), act(A::Ignore));
}

// A late answer cut anywhere: what has come waits for its rest longer than a key's sequence,
// is no key when given up on, and its rest coming later is swallowed too. Keys typed then are
// keys.
TEST_F(KeyDecoderTest, AReportInPiecesAfterItsWaitIsNeverTyped) {
  const std::pair<const char*, const char*> splits[] = {{"\x1b[", "24;1R"},
                                                        {"\x1b[2", "4;1R"},
                                                        {"\x1b[24", ";1R"},
                                                        {"\x1b[24;", "1R"},
                                                        {"\x1b[24;1", "R"}};
  for (auto [head, tail] : splits) {
    KeyDecoder decoder(utf8, 0x7F, 100ms);
    decoder.awaitCursorReport();
    decoder.feed(head);
    EXPECT_FALSE(decoder.takeCursorReport());
    decoder.stopAwaitingCursorReport();
    EXPECT_FALSE(decoder.next());
    EXPECT_EQ(decoder.waitForRest(), 1000ms) << head + 1;
    decoder.giveUpWaiting();
    EXPECT_FALSE(decoder.next()) << head + 1;
    decoder.feed(tail);
    decoder.feed("x");
    EXPECT_EQ(nextEdit(decoder), character("x")) << head + 1;
    EXPECT_FALSE(decoder.next());
  }
  // Given up on, a begun answer's rest does not take what is typed next.
  KeyDecoder decoder(utf8, 0x7F, 100ms);
  decoder.feed("\x1b[24;");
  EXPECT_EQ(decoder.waitForRest(), 1000ms);
  decoder.giveUpWaiting();
  EXPECT_FALSE(decoder.next());
  decoder.feed("ab");
  EXPECT_EQ(nextEdit(decoder), character("a"));
  EXPECT_EQ(nextEdit(decoder), character("b"));
}

// A paste's bracket in pieces: one that can only be a bracket waits for its rest; one that could
// still be a key (F9 is "ESC [ 2 0 ~") is given up on as a key, and the late rest still makes it
// the bracket, never typed.
TEST_F(KeyDecoderTest, APastesBracketInPiecesIsStillABracket) {
  KeyDecoder decoder(utf8, 0x7F, 100ms);
  decoder.feed("\x1b[20");
  EXPECT_EQ(decoder.waitForRest(), 100ms);
  decoder.giveUpWaiting();
  EXPECT_EQ(nextEdit(decoder), act(A::Beep));
  decoder.feed("0~a\r");
  std::optional<Key> pasted = decoder.next();
  ASSERT_TRUE(pasted);
  EXPECT_EQ(editOf(*pasted), character("a"));
  EXPECT_TRUE(pasted->pasted);
  EXPECT_EQ(nextEdit(decoder), act(A::Enter));
  decoder.feed("\x1b[201");
  EXPECT_FALSE(decoder.next());
  EXPECT_EQ(decoder.waitForRest(), 1000ms);
  decoder.feed("~b");
  std::optional<Key> typed = decoder.next();
  ASSERT_TRUE(typed);
  EXPECT_EQ(editOf(*typed), character("b"));
  EXPECT_FALSE(typed->pasted);

  // F9 itself, and a key given up on whose rest came late and is typed, as before.
  EXPECT_EQ(decode("\x1b[20~"), std::vector<Edit>{act(A::Ignore)});
  decoder.feed("\x1b[20");
  decoder.giveUpWaiting();
  EXPECT_EQ(nextEdit(decoder), act(A::Beep));
  decoder.feed("~");
  EXPECT_EQ(nextEdit(decoder), character("~"));
}

TEST_F(KeyDecoderTest, TerminalsInABig5Charset) {
  Charset big5Charset = *Charset::open("BIG5");
  KeyDecoder decoder(big5Charset, 0x7F, 100ms);
  decoder.feed("\xa4");
  EXPECT_FALSE(decoder.next());
  decoder.feed("\xa4\xa4\x40z");  // 中 and 一, whose trail byte is "@"
  EXPECT_EQ(nextEdit(decoder), character("中"));
  EXPECT_EQ(nextEdit(decoder), character("一"));
  EXPECT_EQ(nextEdit(decoder), character("z"));
}

}  // namespace
}  // namespace vx
