#include "runtime/music.h"

#include <algorithm>

#include "host/ending_signal.h"
#include "state/errors.h"

namespace vx {

namespace {

// C, C#, D ... B of octave 6, in hertz; lower octaves shift these right.
constexpr int kOctaveSix[12] = {4186, 4435, 4699, 4978, 5274, 5588,
                                5920, 6272, 6645, 7040, 7459, 7902};
// Semitones of the note letters A to G above C.
constexpr int kLetterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

// The tempo counts quarter notes a minute, so a whole note (length 1) at tempo 1 lasts four
// minutes.
constexpr int kWholeNoteUnitsAtTempo1 = 4 * 60 * kToneUnitsPerSecond;

constexpr int kEnd = -1;
// Numbers are read with saturation; any larger value is out of every range alike.
constexpr int kNumberLimit = 100000;

[[noreturn]] void invalidMusic() { raiseError(ErrorCode::IllegalFunctionCall); }

int frequencyOf(int octave, int semitone) {
  int f = kOctaveSix[semitone];
  int shift = 6 - octave;
  // Octave 6 must return here, since the shift by `shift - 1` below would be negative.
  if (shift == 0) return f;
  // Each octave down halves the frequency, and the last bit shifted out decides the rounding: C of
  // octave 4 is 4186 >> 2 = 1046, plus 1, so 1047.
  return (f >> shift) + ((f >> (shift - 1)) & 1);  // the half rounded up
}

class MusicReader {
 public:
  MusicReader(const Big5Text& music, MusicSettings& settings)
      : music_(music), settings_(settings) {}

  std::vector<Tone> read() {
    // Each command consumes its own arguments, so the loop stands at the start of a command every
    // time.
    for (int c = next(); c != kEnd; c = next()) command(c);
    return queue_;
  }

 private:
  // The next character that is no blank, letters as capitals; kEnd after the last.
  int peek() {
    while (pos_ < music_.size() && (music_[pos_] == ' ' || music_[pos_] == '\t')) ++pos_;
    if (pos_ >= music_.size()) return kEnd;
    auto c = static_cast<unsigned char>(music_[pos_]);
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  }

  int next() {
    int c = peek();
    if (c != kEnd) ++pos_;
    return c;
  }

  bool digitAhead() {
    int c = peek();
    return c >= '0' && c <= '9';
  }

  // Blanks between digits are skipped like those anywhere else, so "1 2" reads as 12. A missing
  // number is an error, not a default.
  int number() {
    if (!digitAhead()) invalidMusic();
    int value = 0;
    while (digitAhead()) value = std::min(value * 10 + (next() - '0'), kNumberLimit);
    return value;
  }

  int numberIn(int low, int high) {
    int value = number();
    if (value < low || value > high) invalidMusic();
    return value;
  }

  void command(int c) {
    if (c >= 'A' && c <= 'G') return note(c);
    switch (c) {
      case 'O':
        settings_.octave = numberIn(0, 6);
        return;
      case '>':
        settings_.octave = std::min(settings_.octave + 1, 6);
        return;
      case '<':
        settings_.octave = std::max(settings_.octave - 1, 0);
        return;
      case 'L':
        settings_.length = numberIn(1, 64);
        return;
      case 'T':
        settings_.tempo = numberIn(32, 255);
        return;
      case 'P':
        // A pause takes no dots: a "." after it is read as the next command and makes the string
        // invalid.
        return pause(duration(numberIn(1, 64), 0));
      case 'N':
        return noteNumber(numberIn(0, 84));
      case 'M':
        // At the end of the string this passes kEnd, which is refused like an unknown letter.
        return mode(next());
      default:
        invalidMusic();
    }
  }

  void note(int letter) {
    int semitone = kLetterSemitone[letter - 'A'];
    int c = peek();
    if (c == '#' || c == '+' || c == '-') {
      next();
      bool sharp = c != '-';
      // Refusing these four keeps the semitone within 0 to 11, the bounds of the frequency table.
      if ((sharp && (letter == 'B' || letter == 'E')) ||
          (!sharp && (letter == 'C' || letter == 'F')))
        invalidMusic();
      semitone += sharp ? 1 : -1;
    }
    // A length written after the note holds for this note alone; the L setting stays as it was.
    int length = digitAhead() ? numberIn(1, 64) : settings_.length;
    int dots = 0;
    while (peek() == '.') {
      next();
      ++dots;
    }
    sound(frequencyOf(settings_.octave, semitone), duration(length, dots));
  }

  void noteNumber(int n) {
    if (n == 0) return pause(duration(settings_.length, 0));
    // The number sets the octave by itself, whatever O chose: 1 is C of octave 0 and 84 is B of
    // octave 6.
    sound(frequencyOf((n - 1) / 12, (n - 1) % 12), duration(settings_.length, 0));
  }

  void mode(int c) {
    switch (c) {
      case 'N':
        settings_.articulation = Articulation::Normal;
        return;
      case 'L':
        settings_.articulation = Articulation::Legato;
        return;
      case 'S':
        settings_.articulation = Articulation::Staccato;
        return;
      case 'F':
        settings_.foreground = true;
        return;
      case 'B':
        settings_.foreground = false;
        return;
      default:
        invalidMusic();
    }
  }

  // In tone units; each dot adds half of what the step before it added.
  int duration(int length, int dots) const {
    int step = kWholeNoteUnitsAtTempo1 / (settings_.tempo * length);
    int total = step;
    for (int i = 0; i < dots && step > 0; ++i) {
      step /= 2;
      total += step;
    }
    return total;
  }

  // Splits the duration into the sounding part and the gap before the next note: 200 units give
  // 175 and 25 when normal, 150 and 50 when staccato, and 200 with no gap when legato. Both
  // divisions round down, so 5 normal units become a tone of 4 and no silence.
  void sound(int frequency, int d) {
    int tone = d;
    int silence = 0;
    switch (settings_.articulation) {
      case Articulation::Normal:
        tone = std::max(7 * d / 8, 1);
        silence = d / 8;
        break;
      case Articulation::Staccato:
        tone = std::max(3 * d / 4, 1);
        silence = d / 4;
        break;
      case Articulation::Legato:
        break;
    }
    queue_.push_back({frequency, tone});
    if (silence > 0) queue_.push_back({0, silence});
  }

  void pause(int d) { queue_.push_back({0, d}); }

  const Big5Text& music_;
  MusicSettings& settings_;
  std::size_t pos_ = 0;
  std::vector<Tone> queue_;
};

}  // namespace

std::vector<Tone> parseMusic(const Big5Text& music, MusicSettings& settings) {
  MusicSettings changed = settings;  // an invalid string changes nothing
  std::vector<Tone> queue = MusicReader(music, changed).read();
  settings = changed;
  return queue;
}

void MusicPlayer::playMusic(const Big5Text& music) {
  std::vector<Tone> queue = parseMusic(music, settings_);
  sink_.play(queue, settings_.foreground);
  // A signal that cut the tune short ends the run right here.
  if (int signal = host::endingSignalNoted()) throw RunSignalled{signal};
}

}  // namespace vx
