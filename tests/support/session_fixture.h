#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "console/channels.h"
#include "prompt/session.h"
#include "state/big5_literal.h"
#include "support/fake_services.h"
#include "support/recording_terminal.h"

namespace vx::testing {

// A whole session over fakes: type lines, run the dialogue in-process, read the Big5 screen.
class SessionFixture : public ::testing::Test {
 protected:
  RecordingTerminal terminal;
  FakeShell shell;
  FixedClock clock;
  RecordingToneSink tones;
  Channels files;
  Console console{terminal};
  MusicPlayer music{tones};
  Session session{console, files, shell, clock, music};

  void type(std::initializer_list<std::string_view> utf8Lines) {
    for (auto line : utf8Lines) terminal.lines.push_back(big5(line));
  }
  // The screen since the last call, as Big5 bytes.
  std::string takeScreen() {
    std::string text = terminal.screen.substr(taken_);
    taken_ = terminal.screen.size();
    return text;
  }

 private:
  std::size_t taken_ = 0;
};

}  // namespace vx::testing
