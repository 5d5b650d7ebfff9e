/*
 * Holds the texts that describe --sound to the one list, kSoundKinds, and checks how a choice
 * becomes a kind. Usage and help are constants of the program, while the manual page and the
 * README are read from the source tree under VX_SOURCE_DIR, so a kind added to the list alone
 * fails the first test. The second test classifies sample choices and has makeToneSink refuse one
 * that fits no kind.
 */
#include "platform/sound/sound_kinds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/setup/host_options.h"
#include "platform/sound/sound_choice.h"
#include "state/errors.h"
#include "support/fake_services.h"

namespace vx {
namespace {

// A file that cannot be opened gives an empty string, which then fails the searches made in it.
std::string sourceFile(const std::string& path) {
  std::ifstream in(std::string(VX_SOURCE_DIR) + "/" + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A match needs a newline before it, so the caller puts one in front of a text whose first line
// should count. The result has no newline and is empty if nothing matches.
std::string lineStartingWith(const std::string& text, const std::string& start) {
  std::size_t at = text.find("\n" + start);
  if (at == std::string::npos) return {};
  return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// The kinds as the manual page sets them: "auto | off | \fIFILE\fB.wav".
std::string manualGrammar() {
  std::string grammar;
  for (const SoundKindName& name : kSoundKinds) {
    std::string word(name.word);
    // FILE.wav becomes \fIFILE\fB.wav: the four letters turn italic and the ending stays bold.
    if (word.starts_with("FILE")) word = "\\fIFILE\\fB" + word.substr(4);
    if (!grammar.empty()) grammar += " | ";
    grammar += word;
  }
  return grammar;
}

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Every place that tells the user the kinds of --sound tells those of the one list.
TEST(SoundKinds, EveryPlaceThatNamesThemNamesTheList) {
  EXPECT_EQ(soundKindsGrammar(), "auto|off|FILE.wav");
  EXPECT_NE(std::string(kUsage).find("[--sound " + soundKindsGrammar() + "]"), std::string::npos);
  std::string helpLine = lineStartingWith(std::string("\n") + kHelp, "  --sound");
  ASSERT_FALSE(helpLine.empty());
  for (const SoundKindName& name : kSoundKinds)
    EXPECT_NE(helpLine.find(name.word), std::string::npos) << name.word;

  std::string manual = sourceFile("docs/vx-dos.1");
  EXPECT_EQ(countOf(manual, manualGrammar()), 2u) << "the synopsis and the option";
  std::string readme = sourceFile("README.md");
  EXPECT_NE(readme.find("[--sound " + soundKindsGrammar() + "]"), std::string::npos);
  EXPECT_NE(readme.find("- `--sound " + soundKindsGrammar() + "`"), std::string::npos);
  for (const SoundKindName& name : kSoundKinds) {
    EXPECT_NE(readme.find("- `--sound " + std::string(name.word) + "`"), std::string::npos)
        << name.word;
    std::string word(name.word);
    // In the manual's option list each kind stands alone on a line, such as .B auto.
    std::string set = word.starts_with("FILE") ? ".I FILE\\fB" + word.substr(4) : ".B " + word;
    EXPECT_NE(manual.find("\n" + set + "\n"), std::string::npos) << name.word;
  }
}

TEST(SoundKinds, EachChoiceIsOneKind) {
  EXPECT_EQ(soundKindOf("auto"), SoundKind::Device);
  EXPECT_EQ(soundKindOf("off"), SoundKind::Off);
  EXPECT_EQ(soundKindOf("tune.wav"), SoundKind::WavFile);
  // The placeholder from the help is itself a valid file name.
  EXPECT_EQ(soundKindOf("FILE.wav"), SoundKind::WavFile);
  EXPECT_EQ(soundKindOf("loud"), std::nullopt);
  EXPECT_EQ(HostOptions{}.sound, "auto");

  testing::FixedClock clock;
  try {
    makeToneSink("loud", clock);
    ADD_FAILURE() << "a choice of no kind is taken";
  } catch (const StartupFailure& failure) {
    EXPECT_EQ(failure.message,
              "vx-dos: --sound loud: expected auto, off or a file name ending in .wav\n");
  }
}

}  // namespace
}  // namespace vx
