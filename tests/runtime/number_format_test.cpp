/*
 * Single-precision values are turned into text and compared exactly: a blank or a minus sign in
 * front, no zero before a leading decimal point, one blank behind. One table holds plain notation,
 * the other the values that need an exponent.
 */
#include "runtime/number_format.h"

#include <gtest/gtest.h>

#include "support/big5_bytes.h"

namespace vx {
namespace {

struct FormatCase {
  Single value;
  const char* text;
};

TEST(NumberTextTest, SignDigitsAndOneBlank) {
  // Seven significant digits are kept, so 1999999.625 rounds to 2000000, and negative zero prints
  // like zero.
  const FormatCase cases[] = {
      {17, " 17 "},
      {-3, "-3 "},
      {0, " 0 "},
      {-0.0f, " 0 "},
      {0.5f, " .5 "},
      {0.05f, " .05 "},
      {0.1f, " .1 "},
      {-17.25f, "-17.25 "},
      {123.456f, " 123.456 "},
      {1.0f / 3, " .3333333 "},
      {2.0f / 3, " .6666667 "},
      {-0.0001234f, "-.0001234 "},
      {1e-7f, " .0000001 "},
      {1234567, " 1234567 "},
      {9999999, " 9999999 "},
      {1e6f, " 1000000 "},
      {1999999.625f, " 2000000 "},
      {100, " 100 "},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(NumberTextTest, ScientificBeyondSevenDigits) {
  // The digits needed decide the form, not the size alone: 1e-7 fits in seven decimals and stays
  // plain, while 1.5e-7 would need eight.
  const FormatCase cases[] = {
      {1e8f, " 1E+08 "},
      {1e7f, " 1E+07 "},
      {12345678, " 1.234568E+07 "},
      {19999998, " 2E+07 "},  // rounding carries into the first digit
      {-2.5e9f, "-2.5E+09 "},
      {1e-8f, " 1E-08 "},
      {1.5e-7f, " 1.5E-07 "},
      {3.4e38f, " 3.4E+38 "},
      {1.401298e-45f, " 1.401298E-45 "},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace vx
