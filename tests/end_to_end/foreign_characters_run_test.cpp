#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/foreign_characters.h"
#include "state/big5_literal.h"
#include "support/big5_bytes.h"
#include "support/program_run.h"
#include "support/pty_program.h"
#include "support/temp_directory.h"

// Characters Big5 cannot hold, and bytes of no character, typed, pasted, piped or met in a
// directory's name: the line that runs is the line as it came in, and the screen shows it.

namespace vx::testing {
namespace {

const std::string kPasted = "😀 简体字 é caf\xE9.txt";
// As the terminal shows it: each carried character takes the two columns of its code, a byte that
// is no UTF-8 shows as the mark.
const std::string kPastedShown = "😀 简体字 é  caf\uFFFD .txt";

class ForeignCharactersTty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program.waitForText(prompt())) << program.screen().text(); }
  std::string prompt() const { return directory.path() + ">"; }
  int promptColumns() const { return static_cast<int>(prompt().size()); }
  // Enter, then the next prompt after the line.
  void enter(const std::string& nextPrompt) {
    int row = program.screen().cursor().row;
    program.type("\r");
    ASSERT_TRUE(program.waitFor([&](const VtermScreen&) {
      return program.lastRowStartingWith(nextPrompt) > row;
    })) << program.screen().text();
  }
  void quit() {
    program.type("qvx-dos\r");
    EXPECT_EQ(program.waitForExit(), 0);
  }

  TableDirectory directory;  // the table is there before the program starts
  PtyProgram program{directory.path()};
};

TEST_F(ForeignCharactersTty, APastedLineRunsAndShowsAsItCame) {
  program.type("echo " + kPasted + " > said");
  ASSERT_TRUE(program.waitForText(prompt() + "echo " + kPastedShown + " > said"))
      << program.screen().text();
  // The cursor stands where the line's bytes inside end.
  EXPECT_EQ(program.screen().cursor().column, promptColumns() + 34);
  EXPECT_EQ(program.screen().bells(), 0);
  enter(prompt());
  EXPECT_EQ(directory.read("said"), kPasted + "\n");
  quit();
}

TEST_F(ForeignCharactersTty, TheLineLimitCountsTheBytesInside) {
  // 9 bytes and 123 characters of two bytes each inside: 255, though 501 bytes in UTF-8.
  std::string smiles;
  for (int i = 0; i < 123; ++i) smiles += "😀";
  program.type(">r echo a" + smiles);
  ASSERT_TRUE(program.waitFor([&](const VtermScreen& screen) {
    return screen.cursor().row > program.lastRowStartingWith(prompt()) + 2;
  }));
  EXPECT_EQ(program.screen().bells(), 0);
  program.type("b");
  ASSERT_TRUE(program.waitFor([](const VtermScreen& screen) { return screen.bells() == 1; }));
  enter(prompt());
  EXPECT_EQ(directory.read("r"), "a" + smiles + "\n");
  quit();
}

TEST_F(ForeignCharactersTty, ADirectorysNameComesBackInThePromptAndTheFilesLandThere) {
  std::filesystem::create_directories(directory.pathOf("简体目录/caf\xE9"));
  program.type("cd 简体目录/caf\xE9");
  enter(directory.path() + "/简体目录/caf\uFFFD >");
  program.type("echo here > note");
  enter(directory.path() + "/简体目录/caf\uFFFD >");
  EXPECT_EQ(directory.read("简体目录/caf\xE9/note"), "here\n");
  quit();
}

class ForeignCharactersPiped : public ::testing::Test {
 protected:
  void SetUp() override { directory.writeWordTable(); }
  std::string prompt() const { return directory.path() + ">"; }
  TempDirectory directory;
};

TEST_F(ForeignCharactersPiped, NamesReachTheShellWhole) {
  for (const char* name : {"café.txt", "caf.txt", "caf\xE9.txt", "學生\x81\x40.txt"})
    directory.write(name, "");
  const std::vector<std::string> utf8 = {"--charset", "UTF-8"};
  auto result = runProgram(directory.path(), "rm café.txt\nrm caf\xE9.txt\nqvx-dos\n", utf8);
  EXPECT_TRUE(holds(result.out, prompt() + "rm café .txt\n" + prompt() + "rm caf\uFFFD .txt\n"))
      << result.out;
  // In a Big5 terminal, bytes that are no Big5 character are carried too.
  runProgram(directory.path(), big5("rm 學生").str() + "\x81\x40.txt\nqvx-dos\n",
             {"--charset", "BIG5"});
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
    if (entry.path().extension() == ".txt") left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"caf.txt"});
}

// Whatever code a carried character gets, it and the letter after it never read as a Chinese
// character: "😆A會畫?" is no question about drawing, where a code ending in A7 once made 你 of it.
TEST_F(ForeignCharactersPiped, ACarriedCharacterNeverFormsAPhraseWithItsNeighbour) {
  std::string lines, expected;
  for (char32_t c = U'😀'; c < U'😀' + 40; ++c) {
    std::string character{static_cast<char>(0xF0), static_cast<char>(0x9F), static_cast<char>(0x98),
                          static_cast<char>(0x80 + (c - U'😀'))};
    lines += "echo " + character + "A會畫? >> said\n";
    expected += character + "A會畫?\n";
  }
  auto result = runProgram(directory.path(), lines + "qvx-dos\n", {"--charset", "UTF-8"});
  EXPECT_FALSE(holds(result.out, "我很會畫圖喔")) << result.out;
  EXPECT_EQ(directory.read("said"), expected);
}

TEST_F(ForeignCharactersPiped, ATeachingLineWithOneIsRefusedAndNothingWritten) {
  std::string table = directory.read("vx.dat");
  auto result = runProgram(directory.path(), "\\\\ [smile] [😀]\nqvx-dos\n", {"--charset", "UTF-8"});
  EXPECT_TRUE(holds(result.out, "[smile] [😀]\n這行有 Big5 裡沒有的字,字典記不下來,這次不記了\n"))
      << result.out;
  EXPECT_EQ(directory.read("vx.dat"), table);
}

// A line with a character that finds no code left is not run with the character left out.
TEST_F(ForeignCharactersPiped, WhenTheCodesRunOutTheLineIsRefusedWhole) {
  auto character = [](char32_t c) {
    return std::string{
        static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
        static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  };
  // A line keeps at most 255 bytes, so the codes are taken 100 characters a line.
  std::string lines;
  const auto codes = static_cast<char32_t>(ForeignCharacters::kCodes);
  for (char32_t c = 0x20000; c < 0x20000 + codes; c += 100) {
    lines += "echo ";
    for (char32_t d = c; d < std::min(c + 100, 0x20000 + codes); ++d) lines += character(d);
    lines += "\n";
  }
  std::string first = character(0x20000);
  auto result = runProgram(directory.path(),
                           lines + "echo " + character(0x20000 + codes) + " > all\necho " + first +
                               " > one\necho 😀 > smile\n" + "qvx-dos\n",
                           {"--charset", "UTF-8"});
  EXPECT_TRUE(holds(
      result.out, prompt() + "\a\n" + prompt() + "echo " + first + " > one\n" + prompt() + "\a\n"))
      << result.out.substr(result.out.size() - 400);
  EXPECT_FALSE(std::filesystem::exists(directory.pathOf("all")));
  EXPECT_EQ(directory.read("one"), first + "\n");
  EXPECT_FALSE(std::filesystem::exists(directory.pathOf("smile")));
}

}  // namespace
}  // namespace vx::testing
