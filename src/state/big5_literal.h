#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "state/big5_text.h"

namespace vx {

// One of the program's own texts, written as readable UTF-8 in the source and defined at
// namespace scope (it registers itself for the lifetime of the program). Every literal is
// converted to Big5 by convertLiterals() at start-up, so a text Big5 cannot hold stops the start
// instead of a reply in the middle of a run.
class Big5Literal {
 public:
  Big5Literal(const char* utf8);  // implicit, so that tables read as lists of plain literals
  Big5Literal(const Big5Literal&) = delete;
  Big5Literal& operator=(const Big5Literal&) = delete;

  const Big5Text& text() const;
  operator const Big5Text&() const { return text(); }
  std::string_view utf8() const { return utf8_; }

 private:
  friend std::optional<std::string> convertLiterals();
  const char* utf8_;
  mutable std::optional<Big5Text> bytes_;  // filled at start-up, or on first use in a test
};

// Converts every literal of the program; the UTF-8 of one that Big5 cannot hold, if any.
std::optional<std::string> convertLiterals();

// The Big5 bytes of any UTF-8 text, converted once per text; a text Big5 cannot hold throws
// std::logic_error. For texts made while the program runs, such as the tests' expectations.
const Big5Text& big5(std::string_view utf8);

}  // namespace vx
