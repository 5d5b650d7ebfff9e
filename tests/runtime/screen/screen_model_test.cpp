/*
 * The screen model takes text and returns the bytes to send, adding the line breaks that an
 * 80-column screen needs, while it keeps the cursor's column. That column carries over between
 * calls, so each test builds its own model and feeds it in order.
 */
#include "runtime/screen/screen_model.h"

#include <gtest/gtest.h>

#include <string>

#include "state/big5_literal.h"
#include "support/big5_bytes.h"

namespace vx {
namespace {

TEST(ScreenModelTest, EightyColumnsFillARowAndTheNextCharacterWraps) {
  ScreenModel screen;
  std::string row(80, 'x');
  EXPECT_EQ(screen.layOut(row), row);
  // The wrap is put off: a full row stays at column 80, and the break comes only with the next
  // character.
  EXPECT_EQ(screen.column(), 80);
  EXPECT_EQ(screen.layOut("y"), "\ny");
  EXPECT_EQ(screen.column(), 1);
}

TEST(ScreenModelTest, ALineEndingAtColumnEightyTakesOneLineBreak) {
  ScreenModel screen;
  screen.layOut(std::string(80, 'x'));
  EXPECT_EQ(screen.startItem(), "\n");
  // The first call moved to column 0, so no second break is needed.
  EXPECT_EQ(screen.startItem(), "");
}

TEST(ScreenModelTest, ATwoByteCharacterNeverStartsInColumnEighty) {
  ScreenModel screen;
  screen.layOut(std::string(79, 'x'));
  // Only one column is left after 79, so the break comes first and column 80 stays empty.
  EXPECT_EQ(screen.layOut(big5("你").bytes()), "\n" + big5("你"));
  EXPECT_EQ(screen.column(), 2);
}

TEST(ScreenModelTest, ALeadByteAtTheEndOfAnItemIsShownAlone) {
  ScreenModel screen;
  EXPECT_EQ(screen.layOut("a\xA7"), "a\xA7");
  // Without its second byte, the lead byte counts as one column.
  EXPECT_EQ(screen.column(), 2);
}

struct ZoneCase {
  int column;
  std::string ending;
};

TEST(ScreenModelTest, TheCommaFormReachesTheNextZoneOrTheNextLine) {
  // Zones are 14 columns wide: from column 6 there are 8 blanks to go, while from 14 a whole zone
  // is skipped. No zone starts after column 56, so from there on the answer is a line break.
  for (const ZoneCase& c :
       {ZoneCase{6, std::string(8, ' ')}, ZoneCase{14, std::string(14, ' ')},
        ZoneCase{0, std::string(14, ' ')}, ZoneCase{42, std::string(14, ' ')},
        ZoneCase{55, std::string(1, ' ')}, ZoneCase{56, "\n"}, ZoneCase{60, "\n"}}) {
    ScreenModel screen;
    screen.layOut(std::string(static_cast<std::size_t>(c.column), 'x'));
    EXPECT_EQ(screen.nextZone(), c.ending) << "from column " << c.column;
  }
}

TEST(ScreenModelTest, ControlBytesActOnTheCursor) {
  ScreenModel screen;
  EXPECT_EQ(screen.layOut("ab\tc"), "ab      c");
  // The tab fills up to column 8 from column 2, and the c takes one more.
  EXPECT_EQ(screen.column(), 9);
  EXPECT_EQ(screen.layOut("\b"), "\b");
  EXPECT_EQ(screen.column(), 8);
  EXPECT_EQ(screen.layOut("\r"), "\n");
  EXPECT_EQ(screen.layOut("x\x0C"), "x\x0C");
  // A form feed puts the cursor back to column 0.
  EXPECT_EQ(screen.column(), 0);
  EXPECT_EQ(screen.layOut("\a\x1B"), "\a\x1B");  // Esc is a character, shown as its picture
  EXPECT_EQ(screen.column(), 1);
}

TEST(ScreenModelTest, EchoedInputShowsControlBytesAsCharacters) {
  ScreenModel screen;
  EXPECT_EQ(screen.layOut("a\tb\x0C", false), "a\tb\x0C");
  // With false, the tab and the form feed take one column each, like the letters.
  EXPECT_EQ(screen.column(), 4);
}

}  // namespace
}  // namespace vx
