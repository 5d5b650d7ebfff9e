#pragma once

#include <string>

#include "console/channels.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/music.h"
#include "console/numbers.h"
#include "console/shell.h"
#include "state/dialogue_state.h"

namespace vx {

// The run: its dialogue state and the services it talks to.
struct Session {
  Session(Console& console, Channels& files, CommandRunner& shell, Clock& clock, MusicPlayer& music)
      : console(console), files(files), shell(shell), clock(clock), music(music) {}

  DialogueState state;
  Console& console;
  Channels& files;
  CommandRunner& shell;
  Clock& clock;
  MusicPlayer& music;
  RandomGenerator random;
};

}  // namespace vx
