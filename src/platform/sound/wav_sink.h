#pragma once

#include <memory>
#include <string>

#include "host/file.h"
#include "host/problem.h"
#include "runtime/music.h"

namespace vx {

// Writes each tune to a WAV file instead of playing it: no waiting, and a later tune of the run
// replaces the file.
class WavToneSink : public ToneSink {
 public:
  // Opens the file at start-up, once, the way the tunes are written to it, and creates it when
  // it is missing; what it holds stays until a tune replaces it. A file that cannot be written is
  // a start-up failure that says why; `told` is how the choice is named in it (by default
  // "--sound PATH").
  // An `ownFileOnly` file is one the user owns and a regular file, found without following a
  // link: one not the user's own chose it. A later `cd` does not move it.
  static std::unique_ptr<WavToneSink> create(const std::string& path, std::string told = {},
                                             bool ownFileOnly = false);
  WavToneSink(const WavToneSink&) = delete;
  WavToneSink& operator=(const WavToneSink&) = delete;

  void play(const std::vector<Tone>& queue, bool foreground) override;
  void stop() override {}

 private:
  WavToneSink(std::string told, host::File file) : told_(std::move(told)), file_(std::move(file)) {}
  std::string told_;  // the choice as the messages name it
  host::File file_;
};

// True when `choice` names a WAV file (ends in ".wav", in any case).
bool namesWavFile(const std::string& choice);

// Writes the rendered queue as a WAV file where the open file stands.
host::Outcome writeWav(host::File& file, const std::vector<Tone>& queue);

}  // namespace vx
