#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/terminal/key.h"
#include "platform/text/charset.h"

namespace vx {

// How long the rest of a key's sequence may take, from the ESCDELAY variable's milliseconds as
// curses programs read it (null or not a number: the default).
std::chrono::milliseconds sequenceWaitFrom(const char* escDelay);

// Where the terminal says its cursor is, counted from 0 at the top left of its window.
struct CursorPosition {
  int row;
  int column;
  bool operator==(const CursorPosition&) const = default;
};

// Turns the bytes a terminal sends into keys with their modifiers: the escape sequences of the
// common terminal families, the control bytes (Ctrl with a key), and characters of the terminal's
// charset converted to Big5. Bytes may arrive in any pieces; a key is only taken once it is
// complete. The terminal's answer to where its cursor stands comes in the same stream and is parsed
// here too, kept apart from the keys. Text pasted between brackets comes as typed, each of its line
// ends as Enter, its keys marked as pasted. An answer or a bracket whose bytes come apart, late or
// slowly, is still one: never typed.
class KeyDecoder {
 public:
  // `eraseByte` is the terminal's erase character (0 when it has none); `sequenceWait` how long
  // the rest of a key's sequence may take after each byte of it.
  KeyDecoder(Charset& charset, unsigned char eraseByte, std::chrono::milliseconds sequenceWait);

  void feed(std::string_view bytes);
  // Nothing while the bytes left are empty or could still grow into a longer sequence.
  std::optional<Key> next();
  // A key taken from `next` that is the next one's after all.
  void giveBack(Key key) { ahead_.push_front(std::move(key)); }
  // Bytes or keys not taken yet.
  bool holdsMore() const { return !bytes_.empty() || !ahead_.empty(); }
  // When the bytes left are the start of a sequence: how long to wait for the rest of it.
  std::optional<std::chrono::milliseconds> waitForRest() const;
  // The rest did not come: the bytes left are taken as they stand (a lone Esc, say).
  void giveUpWaiting() { complete_ = true; }
  void clear();

  // The terminal was just asked for its cursor position. Only an asked-for answer
  // ("ESC [ row ; column R") is one: unasked, the same bytes are a key (Shift+F3, say).
  void awaitCursorReport();
  // The answer once it has come; the keys typed before it stay for `next`.
  std::optional<CursorPosition> takeCursorReport();
  // No answer came in time. A late one is still taken for an answer, and swallowed.
  void stopAwaitingCursorReport();
  // An answer given up on has not come yet: asking again would only wait once more.
  bool reportOwed() const { return reportOwed_; }

 private:
  struct Decoded {
    std::size_t length = 0;  // 0: incomplete
    std::optional<Key> key;  // nothing for bytes that are no key: a report, a paste's bracket
  };
  std::optional<Key> decodeKey();
  Decoded decodeEscape();
  Decoded giveUpOnSequence();
  bool awaitsAnswer(std::string_view bytes) const;
  bool mayBeAnswer(std::string_view bytes) const;
  Decoded decodeAltKey();
  Decoded decodeControl(unsigned char byte, bool afterPastedCr);
  Decoded decodeCharacter();
  Key controlByteKey(unsigned char byte) const;

  Charset& charset_;
  unsigned char eraseByte_;
  std::chrono::milliseconds sequenceWait_;
  std::string bytes_;
  bool complete_ = false;
  bool awaitingReport_ = false;
  bool reportOwed_ = false;  // a report was given up on, and has not come since
  std::optional<CursorPosition> report_;
  // A sequence given up on that a later piece could still make an answer or a bracket of, and
  // how many bytes at the start of `bytes_` are that sequence, joined again to what came next.
  std::string cutShort_;
  std::size_t rejoined_ = 0;
  std::deque<Key> ahead_;  // decoded while looking for the cursor report
  bool pasting_ = false;   // between the brackets a terminal puts around pasted text
  bool afterPastedCr_ = false;
};

}  // namespace vx
