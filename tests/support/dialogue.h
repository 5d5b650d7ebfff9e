#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "dispatch/dispatcher.h"
#include "runtime/files/channels.h"
#include "runtime/music.h"
#include "runtime/screen/console.h"
#include "state/big5_literal.h"
#include "state/session.h"
#include "support/big5_bytes.h"
#include "support/fake_services.h"
#include "support/recording_terminal.h"

namespace vx::testing {

// A whole session over fakes: lines are said to the dispatcher or typed at the prompt, and the
// screen is read back as Big5 bytes that a failure shows as text.
struct Dialogue {
  RecordingTerminal terminal;
  FakeShell shell;
  FixedClock clock;
  RecordingToneSink tones;
  Channels files;
  Console console{terminal};
  MusicPlayer music{tones};
  Session session{console, files, shell, clock, music};

  Dialogue() { session.state.greetingCount = 1; }

  // Lines for the keyboard input statement, as the user types them (UTF-8).
  void type(std::initializer_list<std::string_view> utf8Lines) {
    for (auto line : utf8Lines) terminal.lines.push_back(big5(line));
  }
  // Dispatches one line and returns what it printed.
  Big5Bytes say(const Big5Text& line) {
    session.state.inputLine = line;
    dispatchLine(session);
    return takeScreen();
  }
  Big5Bytes sayUtf8(std::string_view utf8) { return say(big5(utf8)); }
  // The screen since the last call.
  Big5Bytes takeScreen() {
    Big5Text text(terminal.screen.substr(taken_));
    taken_ = terminal.screen.size();
    return text;
  }

 private:
  std::size_t taken_ = 0;
};

// Big5 bytes of UTF-8 text, for expected screens and lines.
inline Big5Bytes screenOf(std::string_view utf8) { return big5(utf8); }

}  // namespace vx::testing
