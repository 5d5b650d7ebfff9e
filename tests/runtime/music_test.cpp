/*
 * Music strings are parsed into a list of tones, where a frequency of 0 is a silence, and compared
 * with tables of expected pitches and durations. Parsing takes a settings object that carries
 * tempo, octave, length and articulation from one string to the next. The last tests put a player
 * in front of a recording sink to see what it hands on, and in which mode.
 */
#include "runtime/music.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "state/errors.h"
#include "support/big5_bytes.h"
#include "support/fake_services.h"
#include "support/raised_error.h"

namespace vx {

// Stands outside the unnamed namespace, next to Tone, so that the test library finds it by
// argument lookup when it prints a mismatch.
static void PrintTo(const Tone& tone, std::ostream* out) {
  *out << "{" << tone.frequency << " Hz, " << tone.duration << "}";
}

namespace {

// Starts from fresh settings on each call, so no case depends on another: tempo 120, octave 4,
// quarter notes, foreground.
std::vector<Tone> parsed(std::string_view music) {
  MusicSettings settings;
  return parseMusic(Big5Text(music), settings);
}

TEST(ParseMusicTest, TheProgramsTune) {
  const std::string notes = "CDEFFGGEGFEFDE";
  auto frequency = [](char note) {
    switch (note) {
      case 'C':
        return 1047;
      case 'D':
        return 1175;
      case 'E':
        return 1319;
      case 'F':
        return 1397;
      // G is the one letter of the tune left for the default.
      default:
        return 1568;
    }
  };
  std::vector<Tone> expected;
  for (char note : notes) {
    // A quarter note at tempo 120 lasts 200 units: seven eighths sound, which is 175, and the
    // remaining 25 are silent.
    expected.push_back({frequency(note), 175});
    expected.push_back({0, 25});
  }
  EXPECT_EQ(parsed("cdeffggegfefde"), expected);
  EXPECT_EQ(parsed("CDEFFGGEGFEFDE"), expected);
  EXPECT_EQ(parsed(" c d\te f f g g e g f e f d e "), expected);
}

struct MusicCase {
  const char* music;
  std::vector<Tone> queue;
};

class MusicQueueTest : public ::testing::TestWithParam<MusicCase> {};

TEST_P(MusicQueueTest, QueuesTonesAndSilences) {
  EXPECT_EQ(parsed(GetParam().music), GetParam().queue) << GetParam().music;
}

// Each octave doubles the frequency, and N counts semitones from 1 at the C of octave 0, so N49 is
// 4 * 12 + 1, the C of octave 4. Stepping past either end stays in the outer octave: O6>C is still
// 4186 and O0<C still 65.
INSTANTIATE_TEST_SUITE_P(
    Pitch, MusicQueueTest,
    ::testing::Values(
        MusicCase{"C", {{1047, 175}, {0, 25}}}, MusicCase{"O4C", {{1047, 175}, {0, 25}}},
        MusicCase{">C", {{2093, 175}, {0, 25}}}, MusicCase{"<C", {{523, 175}, {0, 25}}},
        MusicCase{"O2C", {{262, 175}, {0, 25}}}, MusicCase{"O0C", {{65, 175}, {0, 25}}},
        MusicCase{"O6B", {{7902, 175}, {0, 25}}}, MusicCase{"O6>C", {{4186, 175}, {0, 25}}},
        MusicCase{"O0<C", {{65, 175}, {0, 25}}}, MusicCase{"C#", {{1109, 175}, {0, 25}}},
        MusicCase{"C+", {{1109, 175}, {0, 25}}}, MusicCase{"D-", {{1109, 175}, {0, 25}}},
        MusicCase{"A-", {{1661, 175}, {0, 25}}}, MusicCase{"G#", {{1661, 175}, {0, 25}}},
        MusicCase{"N49", {{1047, 175}, {0, 25}}}, MusicCase{"N1", {{65, 175}, {0, 25}}},
        MusicCase{"N84", {{7902, 175}, {0, 25}}}));

// Both parts are rounded down separately, so they can add up to less than the note: C4. is 300
// units, 262.5 becomes 262 and 37.5 becomes 37. MS sounds three quarters of the note, ML all of it
// with no silence queued, and a rest is one silence of full length whatever the articulation.
INSTANTIATE_TEST_SUITE_P(
    Timing, MusicQueueTest,
    ::testing::Values(
        MusicCase{"C8", {{1047, 87}, {0, 12}}}, MusicCase{"C4.", {{1047, 262}, {0, 37}}},
        MusicCase{"C4..", {{1047, 306}, {0, 43}}}, MusicCase{"T240C", {{1047, 87}, {0, 12}}},
        MusicCase{"T 240 C", {{1047, 87}, {0, 12}}}, MusicCase{"L8C", {{1047, 87}, {0, 12}}},
        MusicCase{"L8C4", {{1047, 175}, {0, 25}}}, MusicCase{"L1C", {{1047, 700}, {0, 100}}},
        MusicCase{"P4", {{0, 200}}}, MusicCase{"P1", {{0, 800}}}, MusicCase{"N0", {{0, 200}}},
        MusicCase{"L16N0", {{0, 50}}}, MusicCase{"MSC", {{1047, 150}, {0, 50}}},
        MusicCase{"MLC", {{1047, 200}}}, MusicCase{"MLMNC", {{1047, 175}, {0, 25}}},
        MusicCase{"MLP4", {{0, 200}}},
        // the shortest note: 5 units, whose silence rounds down to none
        MusicCase{"T255L64C", {{1047, 4}}}, MusicCase{"T255L64MSC", {{1047, 3}, {0, 1}}},
        MusicCase{"", {}}, MusicCase{"MBMF", {}}));

class InvalidMusicTest : public ::testing::TestWithParam<const char*> {};

TEST_P(InvalidMusicTest, IsTheIllegalFunctionCallError) {
  EXPECT_EQ(testing::errorOf([&] { parsed(GetParam()); }), ErrorCode::IllegalFunctionCall)
      << GetParam();
}

// The numbers sit just outside the accepted ranges, such as O7 after O6 and L65 after L64. Sharps
// and flats that would land on a white key, such as E# or C-, are refused too, and so is a number
// too long for an integer.
INSTANTIATE_TEST_SUITE_P(Cases, InvalidMusicTest,
                         ::testing::Values("H", "X", "cdx", "1", "#", ".", ";", "C0", "C65", "O7",
                                           "O", "O-1", "L0", "L65", "L", "T31", "T256", "T",
                                           "T99999999999999999999", "P0", "P65", "P", "N85", "N",
                                           "M", "MX", "B#", "B+", "C-", "E#", "E+", "F-",
                                           "\xA4\xA4"));

TEST(ParseMusicTest, SettingsCarryOverToLaterStrings) {
  MusicSettings settings;
  parseMusic("T240 O5 MS L8"_bytes, settings);
  EXPECT_EQ(settings.tempo, 240);
  EXPECT_EQ(settings.octave, 5);
  EXPECT_EQ(settings.length, 8);
  EXPECT_EQ(settings.articulation, Articulation::Staccato);
  // Tempo 240 halves the eighth note from 100 to 50 units; staccato sounds 37.5 of them, cut to
  // 37, and leaves 12.5, cut to 12.
  EXPECT_EQ(parseMusic("C"_bytes, settings), (std::vector<Tone>{{2093, 37}, {0, 12}}));
}

TEST(ParseMusicTest, AnInvalidStringChangesNoSetting) {
  MusicSettings settings;
  // The bad letter comes last, after three valid commands, so this fails if settings are stored
  // while the string is still being read.
  EXPECT_THROW(parseMusic("T240 O5 MB X"_bytes, settings), RunError);
  EXPECT_EQ(settings.tempo, 120);
  EXPECT_EQ(settings.octave, 4);
  EXPECT_TRUE(settings.foreground);
}

TEST(MusicPlayerTest, PlaysEachStringInTheForeground) {
  testing::RecordingToneSink sink;
  MusicPlayer player(sink);
  player.playMusic("cdeffggegfefde"_bytes);
  player.playMusic("cdeffggegfefde"_bytes);
  ASSERT_EQ(sink.played.size(), 2u);
  // Fourteen notes, each a tone and a silence.
  EXPECT_EQ(sink.played[0].size(), 28u);
  EXPECT_EQ(sink.played[1], sink.played[0]);
  EXPECT_TRUE(sink.lastForeground);
}

TEST(MusicPlayerTest, BackgroundModeLastsUntilChanged) {
  testing::RecordingToneSink sink;
  MusicPlayer player(sink);
  player.playMusic("MB C"_bytes);
  EXPECT_FALSE(sink.lastForeground);
  player.playMusic("C"_bytes);
  EXPECT_FALSE(sink.lastForeground);
  player.playMusic("MF C"_bytes);
  EXPECT_TRUE(sink.lastForeground);
  EXPECT_THROW(player.playMusic("Z"_bytes), RunError);
  // The string that failed to parse never reached the sink, so only the three valid ones are
  // counted.
  EXPECT_EQ(sink.played.size(), 3u);
  player.stop();
  EXPECT_EQ(sink.stops, 1);
}

}  // namespace
}  // namespace vx
