#include "platform/terminal/pipe_terminal.h"

#include <csignal>

#include "host/terminal_device.h"
#include "state/errors.h"

namespace vx {

namespace {

constexpr std::size_t kReadBlock = 4096;
// No terminal's charset spends more than two bytes on what is one byte inside (four for a
// character carried in a two-byte code), so this holds every line the editor would take, and the
// carriage return it may end with; the rest of a longer line is read and dropped, and its
// characters take no codes.
constexpr std::size_t kRawLineLimit = 2 * kTypedLineLimit + 1;

// The first whole characters of `text` that a line holds.
Big5Text lineStartOf(const Big5Text& text) {
  std::size_t keep = 0;
  while (keep < text.size()) {
    std::size_t next = keep + characterLengthAt(text, keep);
    if (next > kTypedLineLimit) break;
    keep = next;
  }
  return text.substr(0, keep);
}

}  // namespace

PipeTerminal::PipeTerminal(int fd, ScreenOutput& screen, Charset& charset, bool colours)
    : fd_(fd),
      screen_(screen),
      charset_(charset),
      signals_(colours),
      seekable_(host::isRegularFile(fd)) {}

PipeTerminal::~PipeTerminal() { giveBackReadAhead(); }

int PipeTerminal::takeSignals() {
  if (!signals_.mayWait()) return 0;
  while (int signal = signals_.take()) {
    if (signal == SIGINT) return kInterrupted;
    if (signal == SIGTERM || signal == SIGHUP) throw RunSignalled{signal};
  }
  return 0;
}

// Waiting for the first byte of a line or a key, the wait watches the signals too: one that comes
// just before the read would otherwise leave the read waiting. Within a line the bytes are there
// almost always, and a signal still breaks into a read that waits, which its handler makes fail
// with EINTR. A command may have left the input not blocking: a byte not there yet is waited for,
// never taken for the end.
int PipeTerminal::nextByte(bool first) {
  if (next_ < readAhead_.size()) return static_cast<unsigned char>(readAhead_[next_++]);
  bool waitForInput = first && !seekable_;
  for (;;) {
    if (takeSignals() == kInterrupted) return kInterrupted;
    if (waitForInput) {
      if (host::awaitInput(fd_, signals_.wakeFd(), std::nullopt).notes) continue;
    }
    readAhead_.resize(seekable_ ? kReadBlock : 1);
    host::BytesRead read = host::readBytes(fd_, readAhead_.data(), readAhead_.size());
    readAhead_.resize(read.count);
    next_ = 0;
    if (read.end == host::ReadEnd::Bytes) return static_cast<unsigned char>(readAhead_[next_++]);
    if (read.end == host::ReadEnd::Retry) {
      waitForInput = true;
      continue;
    }
    // A signal whose handler ran before the end was read came first, and wins.
    if (takeSignals() == kInterrupted) return kInterrupted;
    return kEnd;
  }
}

void PipeTerminal::giveBackReadAhead() {
  if (next_ < readAhead_.size()) host::giveBack(fd_, readAhead_.size() - next_);
  readAhead_.clear();
  next_ = 0;
}

TypedLine PipeTerminal::readLine(int) {
  screen_.flush();
  std::string raw;
  bool overflowed = false;
  int byte;
  for (bool first = true; (byte = nextByte(first)) >= 0 && byte != '\n'; first = false) {
    if (raw.size() < kRawLineLimit)
      raw += static_cast<char>(byte);
    else
      overflowed = true;
  }
  if (byte == kInterrupted) return {TypedLine::End::Break, charset_.toBig5(raw), false};
  if (byte == kEnd && raw.empty()) return {TypedLine::End::EndOfInput, {}, false};
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  int refused = 0;
  Big5Text text = charset_.toBig5(raw, &refused);
  // Cut, the line could run as another command: it is refused whole, and shown as far as it fits.
  if (overflowed || text.size() > kTypedLineLimit)
    return {TypedLine::End::Enter, lineStartOf(text), false, true};
  // Not run with a character left out: the line is refused whole, as the editor refuses a key.
  if (refused > 0) {
    screen_.write(std::string(1, byteOf(ScreenControl::Beep)));
    text.clear();
  }
  return {TypedLine::End::Enter, text, false};
}

void PipeTerminal::waitForKey() {
  screen_.flush();
  if (nextByte(true) == kInterrupted) breakRun();
}

void PipeTerminal::requestKey() {
  screen_.flush();
  if (host::isTerminal(fd_)) host::discardTyped(fd_);
  nextByte(true);
}

void PipeTerminal::suspend() {
  giveBackReadAhead();
  screen_.resetColour();
  screen_.flush();
  signals_.setCommandRunning(true);
}

std::optional<int> PipeTerminal::resume() {
  signals_.setCommandRunning(false);
  screen_.restoreColour();
  return std::nullopt;
}

// A keyboard and a screen that are both the user's terminal get the line editor instead.
bool PipeTerminal::isWatched() const { return false; }

}  // namespace vx
