#pragma once

#include <vector>

#include "state/big5_text.h"

namespace vx {

// The note queue counts time in units of 1/400 second.
inline constexpr int kToneUnitsPerSecond = 400;

// One entry of the note queue: a nominal frequency in hertz (0 for silence) and a duration in
// tone units.
struct Tone {
  int frequency = 0;
  int duration = 0;
  bool operator==(const Tone&) const = default;
};

// Where queued tones sound. `play` returns when the queue has finished when `foreground`.
class ToneSink {
 public:
  virtual ~ToneSink() = default;
  virtual void play(const std::vector<Tone>& queue, bool foreground) = 0;
  virtual void stop() = 0;
};

enum class Articulation { Normal, Legato, Staccato };

// The player settings that music strings change; they last for the run.
struct MusicSettings {
  int octave = 4;
  int length = 4;
  int tempo = 120;
  Articulation articulation = Articulation::Normal;
  bool foreground = true;
};

// Turns a music string into its note queue, applying its commands to `settings`. An invalid
// string is the illegal-function-call error.
std::vector<Tone> parseMusic(const Big5Text& music, MusicSettings& settings);

class MusicPlayer {
 public:
  explicit MusicPlayer(ToneSink& sink) : sink_(sink) {}
  void playMusic(const Big5Text& music);
  void stop() { sink_.stop(); }

 private:
  ToneSink& sink_;
  MusicSettings settings_;
};

}  // namespace vx
