/*
 * Texts are read as numbers the way the program's value function does it, and whole-number
 * conversions are checked beside it. Each text is reduced to an outcome, either a value or an
 * error code, so that success and failure are compared in the same way. Tables cover decimal, hex,
 * octal and full-width input, rounding and errors, and one test derives its cases by swapping
 * ASCII characters for their full-width forms. The last tests cover rounding to integers and
 * taking the floor.
 */
#include "runtime/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "state/big5_literal.h"
#include "state/errors.h"
#include "support/big5_bytes.h"
#include "support/raised_error.h"

namespace vx {
namespace {

// The value of a text, or the error it raises.
struct Outcome {
  bool failed = false;
  double value = 0;
  ErrorCode code = ErrorCode::IllegalFunctionCall;
  // Only the part that counts is compared: the code of two failures, the value of two successes.
  // The value beside a failure is ignored.
  bool operator==(const Outcome& other) const {
    return failed == other.failed && (failed ? code == other.code : value == other.value);
  }
};

// Catches RunError alone; an exception of another type escapes and fails the test that called.
Outcome outcomeOf(const Big5Text& text) {
  try {
    return {false, numericValue(text)};
  } catch (const RunError& error) {
    return {true, 0, error.code};
  }
}

void PrintTo(const Outcome& outcome, std::ostream* out) {
  if (outcome.failed) {
    *out << "error " << static_cast<int>(outcome.code);
  } else {
    *out << outcome.value;
  }
}

// Some texts are given as a list of characters. That keeps a zero byte in the text, and it keeps
// the 5 in '\x81', '5' from being taken as part of the hex escape.
struct ValueCase {
  testing::Big5Bytes text;
  double value;
};

void PrintTo(const ValueCase& c, std::ostream* out) {
  *out << testing::readable(c.text) << " is " << c.value;
}

class NumericValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(NumericValueTest, ReadsTheNumberAtTheStart) {
  const ValueCase& c = GetParam();
  Outcome outcome = outcomeOf(c.text);
  EXPECT_EQ(outcome, (Outcome{false, c.value})) << testing::readable(c.text);
  // Negative zero equals zero in the comparison above, so the sign bit is checked separately. This
  // matters for "-0" and "-1e-400".
  EXPECT_FALSE(std::signbit(outcome.value) && outcome.value == 0) << "negative zero";
}

// The two-byte texts that the dispatcher takes out of a line.
INSTANTIATE_TEST_SUITE_P(DispatcherTexts, NumericValueTest,
                         ::testing::Values(ValueCase{"17", 17}, ValueCase{"1 ", 1},
                                           ValueCase{" 7", 7}, ValueCase{"-1", -1},
                                           ValueCase{"-", 0}, ValueCase{".5", 0.5},
                                           ValueCase{"5.", 5}, ValueCase{"1E", 0},
                                           ValueCase{"1,", 1}, ValueCase{"1%", 1},
                                           ValueCase{"\xA2\xB0", 1}, ValueCase{"1\xA4", 1},
                                           ValueCase{"\xA4\xA4", 0}, ValueCase{{'\x81', '5'}, 0}));

// Blanks inside a number are skipped, so "4 2" is 42, and the scan stops at the first character
// that cannot continue the number, so "1.2.3" is 1.2. An exponent letter without digits behind it
// makes the whole value 0 instead of keeping the digits before it: "12E" and "1DAY" are both 0.
INSTANTIATE_TEST_SUITE_P(
    Decimal, NumericValueTest,
    ::testing::Values(ValueCase{"  42abc", 42}, ValueCase{"4 2", 42}, ValueCase{"", 0},
                      ValueCase{"1e2", 100}, ValueCase{"1e", 0}, ValueCase{"12E", 0},
                      ValueCase{"12E+", 0}, ValueCase{"12E3", 12000}, ValueCase{"12e-1", 1.2},
                      ValueCase{"1d2", 100}, ValueCase{"+5", 5}, ValueCase{"--5", 0},
                      ValueCase{"-0", 0}, ValueCase{".", 0}, ValueCase{"1.2.3", 1.2},
                      ValueCase{"\t\n\r 9", 9}, ValueCase{"1 . 5 e 1", 15}, ValueCase{"12,5", 12},
                      ValueCase{"1DAY", 0}, ValueCase{"abc", 0}, ValueCase{"12%", 12},
                      ValueCase{"32767%", 32767}, ValueCase{"-32768%", -32768},
                      ValueCase{"2147483647&", 2147483647}, ValueCase{"1.5!", 1.5},
                      ValueCase{"1e9#", 1e9}));

// Without a letter the digits are octal, so &17 is 8 + 7 = 15, and &o78 stops before the 8. Unlike
// in decimal numbers, a blank after the prefix ends the scan with 0. The long run of sevens is 63
// one bits, 2^63 - 1, which a double can only hold as 2^63.
INSTANTIATE_TEST_SUITE_P(
    HexAndOctal, NumericValueTest,
    ::testing::Values(ValueCase{"&H1F", 31}, ValueCase{"&h1f", 31}, ValueCase{"&8", 0},
                      ValueCase{"&17", 15}, ValueCase{"&O17", 15}, ValueCase{"&o78", 7},
                      ValueCase{"&H1G", 1}, ValueCase{"&H", 0}, ValueCase{"&", 0},
                      ValueCase{"&H 1F", 0}, ValueCase{"& 17", 0}, ValueCase{"  &H10", 16},
                      ValueCase{"&H1F%", 31}, ValueCase{"&777777777777777777777", 0x1p63}));

// Full-width forms count as their ASCII characters; the full-width space, comma and closing
// double quote do not.
INSTANTIATE_TEST_SUITE_P(
    FullWidth, NumericValueTest,
    ::testing::Values(ValueCase{"\xA2\xB0\xA2\xB6", 17}, ValueCase{"\xA2\xAF\xA2\xB8", 9},
                      ValueCase{"\xA1\xD0\xA2\xB5", -6}, ValueCase{"\xA1\xCF\xA2\xB5", 6},
                      ValueCase{"\xA2\xB0\xA1\x44\xA2\xB4", 1.5},
                      ValueCase{"\xA2\xB0\xA2\xB1\xA2\x48", 12}, ValueCase{big5("1ｅ2"), 100},
                      ValueCase{big5("1Ｅ2"), 100}, ValueCase{big5("＆ＨＦｆ"), 255},
                      ValueCase{big5("＆ｏ１７"), 15}, ValueCase{big5("＆ｗ"), 0},
                      ValueCase{big5("－　１"), 0}, ValueCase{"1\xA1\x40\x32", 1},
                      ValueCase{"1\xA1\x41\x32", 1}, ValueCase{"\xA1\xA8\x32", 0}));

// A zero byte ends the number even with digits behind it, and so does a lead byte that has no
// second byte.
INSTANTIATE_TEST_SUITE_P(EndOfScan, NumericValueTest,
                         ::testing::Values(ValueCase{{'1', '\0', '2'}, 1},
                                           ValueCase{{'\0', '2'}, 0}, ValueCase{"12\xA4", 12},
                                           ValueCase{"\xA4", 0}));

// The value is the decimal number rounded once, correctly, to double precision.
INSTANTIATE_TEST_SUITE_P(
    Rounding, NumericValueTest,
    ::testing::Values(ValueCase{"0.1", 0.1},
                      ValueCase{"123456789012345678901234567890", 1.2345678901234568e29},
                      ValueCase{"1.00000000000000011102230246251565404236316680908203125", 1.0},
                      ValueCase{"1.00000000000000011102230246251565404236316680908203126",
                                1.0000000000000002},
                      ValueCase{"2.2250738585072011e-308", 2.2250738585072011e-308},
                      ValueCase{"9007199254740993", 9007199254740992.0}, ValueCase{"1e308", 1e308},
                      ValueCase{"0.00001e313", 1e308}, ValueCase{"1e-400", 0},
                      ValueCase{"-1e-400", 0}, ValueCase{"100000e-330", 0}, ValueCase{"0e99999", 0},
                      ValueCase{"1e-99999999999999999999", 0}));

struct ErrorCase {
  testing::Big5Bytes text;
  ErrorCode code;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
  *out << testing::readable(c.text) << " is error " << static_cast<int>(c.code);
}

class NumericValueErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(NumericValueErrorTest, RaisesTheError) {
  const ErrorCase& c = GetParam();
  // The 0 only fills the value's place, since the comparison of failures looks at the codes alone.
  EXPECT_EQ(outcomeOf(c.text), (Outcome{true, 0, c.code})) << testing::readable(c.text);
}

// A type suffix checks the form as well as the range: "1e2%" fails although 100 is whole and would
// fit, and "&H8000%" counts as 32768, one above the largest integer, instead of wrapping to a
// negative number. Overflow is judged on the finished value: "0.00001e314" is 1e309 and too large,
// while the same digits with e313 give 1e308 and are accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumericValueErrorTest,
    ::testing::Values(
        ErrorCase{".%", ErrorCode::TypeMismatch}, ErrorCase{"12.5%", ErrorCode::TypeMismatch},
        ErrorCase{"32768%", ErrorCode::TypeMismatch}, ErrorCase{"-32769%", ErrorCode::TypeMismatch},
        ErrorCase{"1e2%", ErrorCode::TypeMismatch},
        ErrorCase{"2147483648&", ErrorCode::TypeMismatch},
        ErrorCase{"1.5&", ErrorCode::TypeMismatch}, ErrorCase{"&H8000%", ErrorCode::TypeMismatch},
        ErrorCase{"\xA1\x44\xA2\x48", ErrorCode::TypeMismatch},
        ErrorCase{"1e309", ErrorCode::Overflow}, ErrorCase{"-1e309", ErrorCode::Overflow},
        ErrorCase{"0.00001e314", ErrorCode::Overflow},
        ErrorCase{"1e99999999999999999999", ErrorCode::Overflow}));

// Builds the three-byte form only, which is right for U+0800 to U+FFFF and so for the range used
// below. U+FF21 becomes EF BC A1.
std::string utf8Of(char32_t c) {
  std::string out;
  out += static_cast<char>(0xE0 | (c >> 12));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

TEST(NumericValueTest, EveryFullWidthFormActsAsItsAsciiCharacter) {
  // The question mark is the place to fill. The patterns put the character between digits, in
  // front of them, after a prefix, in an exponent and before a suffix, so each role it can play is
  // tried.
  const char* templates[] = {"1?2", "?1", "&H?", "&?", ".?", "1E?", "1?%", " ?1"};
  int compared = 0;
  for (char32_t c = 0xFF01; c <= 0xFF5E; ++c) {
    if (c == U'，') continue;  // no comma to the scan: "1，2" and "1,2" agree anyway
    Big5Text wide;
    try {
      wide = big5(utf8Of(c));
    } catch (const std::logic_error&) {
      continue;  // a form that Big5 does not hold
    }
    ++compared;
    for (std::string pattern : templates) {
      std::size_t at = pattern.find('?');
      std::string ascii = pattern;
      // The full-width forms run parallel to ASCII at a fixed distance: 0xFF21 - 0xFEE0 is 0x41,
      // the letter A.
      ascii.replace(at, 1, 1, static_cast<char>(c - 0xFEE0));
      std::string fullWidth = pattern;
      // One placeholder character is replaced by the two bytes of the Big5 form, so the two texts
      // differ in length.
      fullWidth.replace(at, 1, wide.str());
      // Comparing outcomes rather than values means that a character which raises an error in
      // ASCII must raise the same error in full width.
      EXPECT_EQ(outcomeOf(Big5Text(fullWidth)), outcomeOf(Big5Text(ascii))) << ascii;
    }
  }
  // Guards against a conversion that refuses nearly everything, which would let the loop pass
  // without comparing much. Without the comma there are 93 candidates.
  EXPECT_GE(compared, 80);
}

struct IntegerCase {
  double value;
  int whole;
};

// A tie goes to the even neighbour, so -32768.5 becomes -32768 and still fits.
TEST(ToIntegerTest, RoundsHalfToEven) {
  const IntegerCase cases[] = {
      {0.5, 0},           {1.5, 2},         {2.5, 2},    {3.5, 4},  {-0.5, 0},
      {-1.5, -2},         {-2.5, -2},       {0.4999, 0}, {0.75, 1}, {32767.4, 32767},
      {-32768.5, -32768}, {2.5000000001, 3}};  // a double keeps its full precision
  for (const IntegerCase& c : cases) EXPECT_EQ(toInteger(c.value), c.whole) << c.value;
  EXPECT_EQ(toInteger(2.5f), 2);
}

TEST(ToIntegerTest, OutOfRangeIsTheOverflowError) {
  // The range is checked after rounding: 32767.5 is a tie that goes to 32768, one too many, and
  // -32768.6 goes to -32769.
  for (double value : {32767.5, -32768.6, -32769.0, 1e10})
    EXPECT_EQ(testing::errorOf([&] { toInteger(value); }), ErrorCode::Overflow) << value;
}

TEST(FloorOfTest, LargestWholeNumberNotAbove) {
  // The floor is taken of the single-precision value, so 0.99999999, which has 1 as its nearest
  // single, gives 1 and not 0. Negative values go down, away from zero.
  const std::pair<double, Single> cases[] = {
      {9.99, 9},      {2.9, 2}, {-2.5, -3}, {-0.1, -1},
      {3, 3},         {-4, -4}, {0, 0},     {0.99999999, 1},  // rounded to single first
      {2.99999999, 3}};
  for (auto [value, floor] : cases) EXPECT_EQ(floorOf(value), floor) << value;
}

}  // namespace
}  // namespace vx
