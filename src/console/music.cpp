/*
 * Playing music takes two steps: the text is parsed into tones under the player's settings, then
 * the sink plays them.
 */
#include "console/music.h"

#include <stdexcept>

namespace vx {

std::vector<Tone> parseMusic(const Big5Text&, MusicSettings&) {
  throw std::logic_error("parseMusic not built yet");
}

void MusicPlayer::playMusic(const Big5Text& music) {
  std::vector<Tone> queue = parseMusic(music, settings_);
  sink_.play(queue, settings_.foreground);
}

}  // namespace vx
