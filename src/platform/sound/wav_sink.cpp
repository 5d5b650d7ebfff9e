/*
 * Writes each tune as a complete WAV file through one descriptor held for the sink's life. play()
 * empties a regular file, wraps a duplicate descriptor in a stream and hands it to writeWav(),
 * which puts the header first and then renders the samples in chunks. The data size is computed
 * before rendering, so the header needs no patching afterwards and the output may be a pipe. A
 * failure to open throws; one while a tune is written goes to stderr.
 */
#include "platform/sound/wav_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/sound/pcm_render.h"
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

std::string describe(const std::string& path, int error) {
  return "vx-dos: --sound " + path + ": cannot write the file: " + std::strerror(error);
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

bool writeWav(std::FILE* file, const std::vector<Tone>& queue) {
  ToneRenderer renderer(queue);
  // Halving rounds down, so the data stays whole samples: at most 2147483625 of them, or
  // 4294967250 bytes.
  std::uint64_t samples = std::min(renderer.totalSamples(), kMaxDataBytes / 2);
  std::string header = wavHeader(static_cast<std::uint32_t>(samples * 2));
  if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) return false;
  std::array<std::int16_t, 8192> chunk;
  std::array<unsigned char, chunk.size() * 2> bytes;
  while (samples > 0) {
    std::size_t count =
        renderer.render(std::span(chunk).first(std::min<std::uint64_t>(samples, chunk.size())));
    if (count == 0) break;
    for (std::size_t i = 0; i < count; ++i) {
      // Low byte first whatever the host's order: -8000 is 0xE0C0 and goes out as C0 E0.
      auto value = static_cast<std::uint16_t>(chunk[i]);
      bytes[2 * i] = static_cast<unsigned char>(value & 0xFF);
      bytes[2 * i + 1] = static_cast<unsigned char>(value >> 8);
    }
    if (std::fwrite(bytes.data(), 1, count * 2, file) != count * 2) return false;
    samples -= count;
  }
  // Bytes still buffered may fail only now, so the flush decides the result.
  return std::fflush(file) == 0;
}

std::unique_ptr<WavToneSink> WavToneSink::create(const std::string& path) {
  // Without waiting for a reader, should the name be a FIFO's.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) throw StartupFailure{StartupFailure::Kind::CommandLine, describe(path, errno) + "\n"};
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::unique_ptr<WavToneSink>(new WavToneSink(path, fd));
}

WavToneSink::~WavToneSink() { ::close(fd_); }

void WavToneSink::play(const std::vector<Tone>& queue, bool) {
  struct stat info;
  bool regular = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
  // A file starts over for each tune; a FIFO or a device takes one tune after the other.
  bool emptied = !regular || (::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0);
  // fclose() closes the descriptor under its stream; the duplicate keeps fd_ open for the next
  // tune.
  int copy = emptied ? ::dup(fd_) : -1;
  std::FILE* file = copy >= 0 ? ::fdopen(copy, "wb") : nullptr;
  if (file == nullptr && copy >= 0) ::close(copy);
  bool written = file != nullptr && writeWav(file, queue);
  // Kept before fclose(), which may change errno; its own error counts only when the writing had
  // succeeded.
  int failure = errno;
  if (file != nullptr && std::fclose(file) != 0 && written) {
    written = false;
    failure = errno;
  }
  // The dialogue goes on either way, but a tune that never reached its file is not kept quiet.
  if (!written) std::fprintf(stderr, "%s\n", describe(path_, failure).c_str());
}

}  // namespace vx
