#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "runtime/music.h"

namespace vx {

// Writes each tune to a WAV file instead of playing it: no waiting, and a later tune of the run
// replaces the file.
class WavToneSink : public ToneSink {
 public:
  // Nothing, with `error` set, when the file cannot be written. A relative name is taken from the
  // directory the program runs in now, so a later `cd` does not move the file.
  static std::unique_ptr<WavToneSink> create(const std::string& path, std::string& error);

  void play(const std::vector<Tone>& queue, bool foreground) override;
  void stop() override {}

  const std::string& path() const { return path_; }

 private:
  explicit WavToneSink(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// True when `choice` names a WAV file (ends in ".wav", in any case).
bool namesWavFile(const std::string& choice);

// Writes the rendered queue as a WAV file to an open stream; false when a write fails.
bool writeWav(std::FILE* file, const std::vector<Tone>& queue);

}  // namespace vx
