#pragma once

#include <functional>
#include <string>

#include "state/dialogue_state.h"
#include "state/random_generator.h"

namespace vx {

class Console;
class Channels;
class CommandRunner;
class Clock;
class MusicPlayer;

// The run: its dialogue state and the services it talks to. Every floor takes the session; the
// services' own headers live above this one, so only their names are known here.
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
  // The host directory where the word tables' compiled indexes are kept; empty: built at each
  // load and kept in memory only.
  std::string indexDirectory;
  // Called by a new index's build between cutting the table into records and hashing the bytes
  // they came from: a test changes the table there, as another program could at any time.
  std::function<void()> afterIndexCut;
};

// Lowers every keyword flag and both translation flags: a reply has answered what they asked.
void resetKeywordFlags(Session& session);

}  // namespace vx
