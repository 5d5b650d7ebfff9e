#include "platform/sound/wav_sink.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <limits>

#include "platform/sound/pcm_render.h"
#include "runtime/notices.h"
#include "state/errors.h"

namespace vx {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
// The RIFF sizes are 32-bit; a longer queue is cut at the largest file the format can describe.
constexpr std::uint64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - kHeaderBytes;

void put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::string wavHeader(std::uint32_t dataBytes) {
  std::string header = "RIFF";
  // The RIFF size leaves out the first eight bytes, the tag and the size itself: 1000 data bytes
  // give 1036.
  put32(header, kHeaderBytes - 8 + dataBytes);
  header += "WAVEfmt ";
  put32(header, 16);
  put16(header, 1);  // PCM
  put16(header, 1);  // mono
  put32(header, kSampleRate);
  // Bytes per second: 48000 samples of two bytes make 96000.
  put32(header, kSampleRate * 2);
  put16(header, 2);
  put16(header, 16);
  header += "data";
  put32(header, dataBytes);
  return header;
}

std::string describe(const std::string& told, const host::Problem& problem) {
  return "vx-dos: " + told + ": cannot write the file: " + problem.reason;
}

// Why the open file is not one the user may have the tune written over; empty when it is.
std::string strangerOf(const host::File& file) {
  host::Result<host::FileStatus> status = file.status();
  if (!status) return status.problem().reason;
  if (status->kind != host::FileKind::Regular) return "not a regular file";
  if (!status->ownedByUser) return "it belongs to another user";
  return {};
}

}  // namespace

bool namesWavFile(const std::string& choice) {
  // A bare ".wav" has no name before the ending and is refused.
  if (choice.size() <= 4) return false;
  std::string tail = choice.substr(choice.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".wav";
}

host::Outcome writeWav(host::File& file, const std::vector<Tone>& queue) {
  ToneRenderer renderer(queue);
  std::uint64_t samples = std::min(renderer.totalSamples(), kMaxDataBytes / 2);
  std::string header = wavHeader(static_cast<std::uint32_t>(samples * 2));
  if (host::Outcome problem = file.write(header)) return problem;
  std::array<std::int16_t, 8192> chunk;
  std::array<char, chunk.size() * 2> bytes;
  while (samples > 0) {
    std::size_t count =
        renderer.render(std::span(chunk).first(std::min<std::uint64_t>(samples, chunk.size())));
    if (count == 0) break;
    for (std::size_t i = 0; i < count; ++i) {
      auto value = static_cast<std::uint16_t>(chunk[i]);
      bytes[2 * i] = static_cast<char>(value & 0xFF);
      bytes[2 * i + 1] = static_cast<char>(value >> 8);
    }
    if (host::Outcome problem = file.write({bytes.data(), count * 2})) return problem;
    samples -= count;
  }
  return std::nullopt;
}

std::unique_ptr<WavToneSink> WavToneSink::create(const std::string& path, std::string told,
                                                 bool ownFileOnly) {
  if (told.empty()) told = "--sound " + path;
  host::OpenRules rules;
  rules.access = host::OpenRules::Access::Write;
  rules.createMissing = true;
  rules.withoutWaiting = true;  // without waiting for a reader, should the name be a FIFO's
  rules.noFollow = ownFileOnly;
  rules.regularOnly = ownFileOnly;
  host::Result<host::File> file = host::File::open(path, rules);
  if (!file && file.problem().failure == host::Failure::Unsafe)
    file = host::Problem{host::Failure::Unsafe, "it is a symbolic link"};
  if (file && ownFileOnly)
    if (std::string why = strangerOf(*file); !why.empty())
      file = host::Problem{host::Failure::Unsafe, why};
  if (!file)
    throw StartupFailure{StartupFailure::Kind::CommandLine, describe(told, file.problem()) + "\n"};
  return std::unique_ptr<WavToneSink>(new WavToneSink(told, std::move(*file)));
}

void WavToneSink::play(const std::vector<Tone>& queue, bool) {
  host::Result<host::FileStatus> status = file_.status();
  // A file starts over for each tune; a FIFO or a device takes one tune after the other.
  host::Outcome problem;
  if (status && status->kind == host::FileKind::Regular) problem = file_.startOver();
  if (!problem) problem = writeWav(file_, queue);
  // The dialogue goes on either way, but a tune that never reached its file is not kept quiet.
  if (problem) notify(describe(told_, *problem));
}

}  // namespace vx
