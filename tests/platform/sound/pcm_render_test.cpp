#include "platform/sound/pcm_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/pcm_analysis.h"

namespace vx {
namespace {

using testing::Segment;
using testing::segmentsOf;

// The song reply's tune at the start settings, as the parser queues it.
std::vector<Tone> songQueue() {
  std::vector<Tone> queue;
  for (char note : std::string("cdeffggegfefde")) {
    int hertz = note == 'c'   ? 1047
                : note == 'd' ? 1175
                : note == 'e' ? 1319
                : note == 'f' ? 1397
                              : 1568;
    queue.push_back({hertz, 175});
    queue.push_back({0, 25});
  }
  return queue;
}

// Lengths exact, pitches as the timer sounds them, to within what one sample of the crossings'
// placement allows (a tenth of a hertz on a tone of the song).
void expectSegments(const std::vector<Segment>& got, const std::vector<Segment>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].tone, want[i].tone) << "segment " << i;
    EXPECT_EQ(got[i].length, want[i].length) << "segment " << i;
    double slack = want[i].tone ? 1.5 * want[i].hertz / static_cast<double>(want[i].length) : 0;
    EXPECT_NEAR(got[i].hertz, want[i].hertz, slack) << "segment " << i;
  }
}

TEST(TimerPitchTest, DividerRoundsDown) {
  struct Case {
    int nominal, divider;
  };
  for (Case c : {Case{1047, 1139}, Case{1175, 1015}, Case{1319, 904}, Case{1397, 854},
                 Case{1568, 760}, Case{262, 4554}, Case{7902, 150}}) {
    EXPECT_EQ(timerDivider(c.nominal), c.divider) << c.nominal;
    EXPECT_DOUBLE_EQ(soundingFrequency(c.nominal), 1193180.0 / c.divider);
  }
  EXPECT_EQ(timerDivider(0), 0);
  EXPECT_EQ(timerDivider(2000000), 1);
}

TEST(RenderTest, TheSongIsFourteenTonesAtTheTimerPitchesThenSilences) {
  std::vector<std::int16_t> samples = renderTones(songQueue());
  EXPECT_EQ(samples.size(), 14u * (21000 + 3000));  // 7.000 s
  std::vector<Segment> want;
  for (char note : std::string("cdeffggegfefde")) {
    double hertz = 1193180.0 / (note == 'c'   ? 1139
                                : note == 'd' ? 1015
                                : note == 'e' ? 904
                                : note == 'f' ? 854
                                              : 760);
    want.push_back({true, 21000, hertz});
    want.push_back({false, 3000, 0});
  }
  expectSegments(segmentsOf(samples), want);
  // A square wave of one amplitude: nothing but the two levels and the zeros of the rests.
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) {
    return s == 0 || s == kSquareAmplitude || s == -kSquareAmplitude;
  }));
  EXPECT_EQ(samples.front(), kSquareAmplitude);
}

struct QueueCase {
  const char* what;
  std::vector<Tone> queue;
  std::vector<Segment> segments;
};

class RenderQueueTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(RenderQueueTest, TonesAndSilencesKeepTheirLengths) {
  expectSegments(segmentsOf(renderTones(GetParam().queue)), GetParam().segments);
}

const double kC4 = 1193180.0 / 1139;

INSTANTIATE_TEST_SUITE_P(
    Notes, RenderQueueTest,
    ::testing::Values(
        // C4. at T120 L4: 300 units, 262 sounding and 37 silent.
        QueueCase{"dotted", {{1047, 262}, {0, 37}}, {{true, 31440, kC4}, {false, 4440, 0}}},
        // Staccato C4: three quarters of 200 units sound.
        QueueCase{"staccato", {{1047, 150}, {0, 50}}, {{true, 18000, kC4}, {false, 6000, 0}}},
        // C then P4: the note's own rest and the pause run together as one silence.
        QueueCase{
            "pause", {{1047, 175}, {0, 25}, {0, 200}}, {{true, 21000, kC4}, {false, 27000, 0}}},
        // O2C, then >C from octave 4: 262 Hz and 2093 Hz.
        QueueCase{"octaves",
                  {{262, 175}, {0, 25}, {2093, 175}, {0, 25}},
                  {{true, 21000, 1193180.0 / 4554},
                   {false, 3000, 0},
                   {true, 21000, 1193180.0 / 570},
                   {false, 3000, 0}}},
        // B of octave 6, about six samples a period, keeps its pitch over the whole note.
        QueueCase{"highest note", {{7902, 400}}, {{true, 48000, 1193180.0 / 150}}},
        // Empty entries take no time; a pitch past what 48 kHz can carry is silent.
        QueueCase{"empty and inaudible",
                  {{1047, 0}, {0, 0}, {30000, 10}, {1568, 5}, {0, -3}},
                  {{false, 1200, 0}, {true, 600, 1193180.0 / 760}}}),
    [](const auto& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(RenderTest, PiecesJoinToTheWholeQueue) {
  std::vector<Tone> queue = songQueue();
  std::vector<std::int16_t> whole = renderTones(queue);
  ToneRenderer renderer(queue);
  std::vector<std::int16_t> joined;
  std::vector<std::int16_t> piece(997);  // a size that cuts tones at odd places
  while (std::size_t count = renderer.render(piece))
    joined.insert(joined.end(), piece.begin(), piece.begin() + count);
  EXPECT_TRUE(renderer.finished());
  EXPECT_EQ(joined, whole);
}

}  // namespace
}  // namespace vx
