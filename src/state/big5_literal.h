#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/big5_text.h"

namespace vx {

template <std::size_t N>
struct Utf8Source {
  consteval Utf8Source(const char (&text)[N]) { std::copy_n(text, N, bytes); }
  char bytes[N];
};

// One of the program's own texts, written as readable UTF-8 in the source: "你好"_big5. Each
// distinct text is one object of static storage, made and listed before main whether it is
// written at namespace scope or inside a function, so a literal is a handle that never dangles
// and convertLiterals() at start-up converts every one: a text Big5 cannot hold stops the start
// instead of a reply in the middle of a run.
class Big5Literal {
 public:
  // What a literal stands for; one per distinct text, never made but by the `_big5` literal.
  class Entry {
   public:
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    std::string_view utf8() const { return utf8_; }

   private:
    template <Utf8Source>
    friend struct Interned;
    friend class Big5Literal;
    friend void convertLiterals();
    explicit Entry(std::string_view utf8);
    std::string_view utf8_;
    mutable std::optional<Big5Text> bytes_;  // filled at start-up, or on first use in a test
  };

  constexpr explicit Big5Literal(const Entry& entry) : entry_(&entry) {}

  const Big5Text& text() const;
  operator const Big5Text&() const { return text(); }
  std::string_view utf8() const { return entry_->utf8(); }

 private:
  const Entry* entry_;
};

template <Utf8Source Text>
struct Interned {
  static inline const Big5Literal::Entry entry{std::string_view(Text.bytes, sizeof Text.bytes - 1)};
};

template <Utf8Source Text>
constexpr Big5Literal operator""_big5() {
  return Big5Literal(Interned<Text>::entry);
}

// Converts every literal of the program; one that Big5 cannot hold is a start-up failure that
// shows its UTF-8.
void convertLiterals();

// The UTF-8 of every literal the program holds, in no particular order.
std::vector<std::string_view> literalTexts();

// The Big5 bytes of any UTF-8 text, converted once per text; a text Big5 cannot hold throws
// std::logic_error. For texts made while the program runs, such as the tests' expectations.
const Big5Text& big5(std::string_view utf8);

}  // namespace vx
