#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vx::testing {

// A stretch of samples: a tone (no zero sample in it) or a silence (zeros only).
struct Segment {
  bool tone = false;
  std::size_t length = 0;  // samples
  double hertz = 0;        // measured by zero crossings; 0 for a silence
  bool operator==(const Segment&) const = default;
};

// Pitch of a stretch of square wave from its sign changes: whole half periods between the first
// and the last change.
inline double measuredHertz(const std::int16_t* samples, std::size_t count, int rate) {
  std::size_t first = 0, last = 0, changes = 0;
  for (std::size_t i = 1; i < count; ++i) {
    if ((samples[i] < 0) != (samples[i - 1] < 0)) {
      if (changes++ == 0) first = i;
      last = i;
    }
  }
  if (changes < 2) return 0;
  return (changes - 1) / 2.0 * rate / static_cast<double>(last - first);
}

inline std::vector<Segment> segmentsOf(const std::vector<std::int16_t>& samples, int rate = 48000) {
  std::vector<Segment> segments;
  std::size_t start = 0;
  while (start < samples.size()) {
    bool tone = samples[start] != 0;
    std::size_t end = start;
    while (end < samples.size() && (samples[end] != 0) == tone) ++end;
    segments.push_back(
        {tone, end - start, tone ? measuredHertz(&samples[start], end - start, rate) : 0});
    start = end;
  }
  return segments;
}

// A WAV file read back: the format fields and the samples of 16-bit PCM.
struct WavFile {
  bool riff = false;  // RIFF/WAVE with its sizes matching the file
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> samples;
};

inline WavFile readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) |
                                 static_cast<unsigned char>(bytes[at + 1]) << 8);
  };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  WavFile wav;
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 ||
      bytes.compare(8, 8, "WAVEfmt ") != 0 || bytes.compare(36, 4, "data") != 0)
    return wav;
  wav.format = static_cast<int>(u16(20));
  wav.channels = static_cast<int>(u16(22));
  wav.rate = static_cast<int>(u32(24));
  wav.bits = static_cast<int>(u16(34));
  std::size_t data = u32(40);
  wav.riff = u32(4) == bytes.size() - 8 && data == bytes.size() - 44 && u32(16) == 16 &&
             u32(28) == u32(24) * u16(32) && u16(32) == u16(22) * u16(34) / 8;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
    wav.samples.push_back(static_cast<std::int16_t>(u16(at)));
  return wav;
}

}  // namespace vx::testing
