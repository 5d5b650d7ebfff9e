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
  // a start-up failure that names it and says why. A later `cd` does not move it.
  static std::unique_ptr<WavToneSink> create(const std::string& path);
  WavToneSink(const WavToneSink&) = delete;
  WavToneSink& operator=(const WavToneSink&) = delete;

  void play(const std::vector<Tone>& queue, bool foreground) override;
  void stop() override {}

 private:
  WavToneSink(std::string path, host::File file) : path_(std::move(path)), file_(std::move(file)) {}
  std::string path_;  // as given, for the messages
  host::File file_;
};

// True when `choice` names a WAV file (ends in ".wav", in any case).
bool namesWavFile(const std::string& choice);

// Writes the rendered queue as a WAV file where the open file stands.
host::Outcome writeWav(host::File& file, const std::vector<Tone>& queue);

}  // namespace vx
