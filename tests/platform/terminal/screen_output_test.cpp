#include "platform/terminal/screen_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "state/big5_literal.h"
#include "support/big5_bytes.h"

namespace vx {
namespace {

// What the terminal receives for some screen bytes.
std::string shown(Charset& charset, const std::string& screenBytes, bool isTerminal = false,
                  bool colours = false) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  {
    ScreenOutput output(fds[1], charset, isTerminal, colours);
    output.write(screenBytes);
  }
  close(fds[1]);
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  close(fds[0]);
  return bytes;
}

std::string shown(const std::string& charsetName, const std::string& screenBytes,
                  bool isTerminal = false, bool colours = false) {
  auto charset = Charset::open(charsetName);
  return shown(*charset, screenBytes, isTerminal, colours);
}

struct ShownCase {
  std::string screen;
  std::string utf8;
};

TEST(ScreenOutputTest, BytesBecomeWhatTheTerminalShows) {
  const ShownCase cases[] = {
      {big5("你好 ok").str(), "你好 ok"},
      {"a\xA7", "a\uFFFD"},           // a lead byte with nothing after it
      {"\x80\xFF", "\uFFFD\uFFFD"},   // bytes that lead nothing
      {"\x81\x30", "\uFFFD "},        // a pair that is no character keeps two columns
      {"\x1B[2J\x01\x7F", "←[2J☺⌂"},  // no escape sequence from a text reaches it
      {std::string("\0x", 2), " x"},
      {"\a\b\n", "\a\b \b\n"},
      {"\x0B\x0C\x1C\x1D\x1E\x1F", ""},  // cursor controls mean nothing in a file
      {big5("α°").str(), "α ° "},        // drawn one column wide: padded to two
  };
  for (const ShownCase& c : cases) EXPECT_EQ(shown("UTF-8", c.screen), c.utf8) << c.utf8;
}

// Each at the width the terminal gives it, padded to the two columns of its code; what the
// terminal cannot show or would not draw, as the mark.
TEST(ScreenOutputTest, CarriedCharactersShowAsTheyCameIn) {
  auto utf8 = Charset::open("UTF-8");
  const ShownCase cases[] = {
      {"😀", "😀"},
      {"简", "简"},
      {"é", "é "},
      {"e\u0301", "e\u0301  "},  // a combining accent alone takes no column
      {"caf\xE9", "caf\uFFFD "},
      {"\u0085", "\uFFFD "},
  };
  for (const ShownCase& c : cases)
    EXPECT_EQ(shown(*utf8, utf8->toBig5(c.screen).str()), c.utf8) << c.screen;
  auto inBig5 = Charset::open("BIG5", utf8->foreignCharacters());
  EXPECT_EQ(shown(*inBig5, utf8->toBig5("简体").str()), "? " + big5("体").str());
}

TEST(ScreenOutputTest, ATerminalGetsCursorControls) {
  EXPECT_EQ(shown("UTF-8", "\x0C\x1C", true), "\x1b[H\x1b[2J\x1b[C");
}

TEST(ScreenOutputTest, TextFromOutsideShowsEveryLowByteAsItsPicture) {
  auto charset = Charset::open("UTF-8");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    ScreenOutput output(fds[1], *charset, true, false);
    output.writeShown("\a\b\t\n\r\x0B\x0C\x1C\x1D\x1E\x1F\x1B");
  }
  close(fds[1]);
  char buffer[256];
  ssize_t n = read(fds[0], buffer, sizeof buffer);
  close(fds[0]);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), "•◘○◙♪♂♀∟↔▲▼←");
}

TEST(ScreenOutputTest, Big5TerminalsGetTheBytesThemselves) {
  EXPECT_EQ(shown("BIG5", big5("你好").str()), big5("你好"));
  EXPECT_EQ(shown("BIG5", "\x80"), "?");
}

TEST(ScreenOutputTest, ColoursAreSgrCodesOnlyWhenAsked) {
  auto charset = Charset::open("UTF-8");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    ScreenOutput output(fds[1], *charset, true, true);
    output.setColour(11);
    output.write("a");
    output.setColour(20);
    output.setColour(7);
    output.setColour(0);
    output.resetColour();
  }
  close(fds[1]);
  char buffer[256];
  ssize_t n = read(fds[0], buffer, sizeof buffer);
  close(fds[0]);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)),
            "\x1b[0;96ma\x1b[0;31;5m\x1b[0m\x1b[0;30m\x1b[0m");

  ASSERT_EQ(pipe(fds), 0);
  {
    ScreenOutput output(fds[1], *charset, true, false);
    output.setColour(11);
    output.write("a");
  }
  close(fds[1]);
  n = read(fds[0], buffer, sizeof buffer);
  close(fds[0]);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), "a");
}

}  // namespace
}  // namespace vx
