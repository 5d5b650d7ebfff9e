/*
 * Checks how a typed line is split into fields in memory. splitFields must give exactly one field
 * for a line to count as accepted, while cleanField takes the first field and ignores what follows
 * it.
 */
#include "runtime/field_rules.h"

#include <gtest/gtest.h>

#include "state/big5_literal.h"
#include "support/big5_bytes.h"

namespace vx {
namespace {

struct FieldCase {
  const char* typed;  // UTF-8
  bool accepted;
  const char* field;  // UTF-8, the one field when accepted
};

class OneFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(OneFieldTest, SplitsAsTheKeyboardStatementDoes) {
  const FieldCase& c = GetParam();
  auto fields = splitFields(big5(c.typed));
  // No result at all and more than one field are both a refusal; the size is read only when there
  // is a result.
  bool one = fields && fields->size() == 1;
  EXPECT_EQ(one, c.accepted) << c.typed;
  if (one && c.accepted) {
    EXPECT_EQ(fields->front(), big5(c.field));
  }
}

// Blanks after a closing quote are dropped, but other text there is refused, and an unclosed quote
// runs to the end of the line. Leading tabs are dropped while trailing ones stay, so "\t\ndir\t"
// gives "dir\t". An empty line is one empty field, and full-width commas and spaces are ordinary
// characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneFieldTest,
    ::testing::Values(FieldCase{"hello, world", false, ""},
                      FieldCase{"\"hello, world\"", true, "hello, world"},
                      FieldCase{"  dir  ", true, "dir"}, FieldCase{"你好，嗎", true, "你好，嗎"},
                      FieldCase{"\"abc", true, "abc"}, FieldCase{"\"ab\"c", false, ""},
                      FieldCase{"\"ab\"  ", true, "ab"}, FieldCase{"", true, ""},
                      FieldCase{"   ", true, ""}, FieldCase{"\t\ndir\t", true, "dir\t"},
                      FieldCase{"a,", false, ""}, FieldCase{"\"a\",", false, ""},
                      FieldCase{"　x　", true, "　x　"}));

TEST(FieldRulesTest, TwoByteCharactersHideTheBytesInside) {
  // A lead byte followed by a comma byte is one character, not a field end.
  Big5Text line = "a\x81,b"_bytes;
  // Read byte by byte, this line would split into two fields at the comma.
  auto fields = splitFields(line);
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->size(), 1u);
}

TEST(FieldRulesTest, CleanFieldKeepsTheFirstField) {
  EXPECT_EQ(cleanField("\t\"a,b\" x"), "a,b");
  EXPECT_EQ(cleanField("  fruit  "), "fruit");
  EXPECT_EQ(cleanField("a\t"), "a\t");
}

}  // namespace
}  // namespace vx
