#include "platform/terminal/pipe_terminal.h"

#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "state/errors.h"

namespace vx {

namespace {

constexpr std::size_t kReadBlock = 4096;
// No terminal's charset spends more than two bytes on what is one byte inside (four for a
// character carried in a two-byte code), so this holds every line the editor would take; the rest
// of a longer line is read and dropped, and its characters take no codes.
constexpr std::size_t kRawLineLimit = 2 * kTypedLineLimit;

bool isRegularFile(int fd) {
  struct stat info;
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

PipeTerminal::PipeTerminal(int fd, ScreenOutput& screen, Charset& charset, bool colours)
    : fd_(fd),
      screen_(screen),
      charset_(charset),
      signals_(colours),
      seekable_(isRegularFile(fd)) {}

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
// with EINTR.
int PipeTerminal::nextByte(bool first) {
  if (next_ < readAhead_.size()) return static_cast<unsigned char>(readAhead_[next_++]);
  for (;;) {
    if (takeSignals() == kInterrupted) return kInterrupted;
    if (first && !seekable_) {
      pollfd fds[2] = {{fd_, POLLIN, 0}, {signals_.wakeFd(), POLLIN, 0}};
      if (poll(fds, 2, -1) < 0 && errno == EINTR) continue;
      if (fds[1].revents & POLLIN) continue;
    }
    readAhead_.resize(seekable_ ? kReadBlock : 1);
    ssize_t n = ::read(fd_, readAhead_.data(), readAhead_.size());
    if (n < 0 && errno == EINTR) continue;
    readAhead_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    next_ = 0;
    if (n <= 0) return kEnd;
    return static_cast<unsigned char>(readAhead_[next_++]);
  }
}

void PipeTerminal::giveBackReadAhead() {
  if (next_ < readAhead_.size())
    ::lseek(fd_, -static_cast<off_t>(readAhead_.size() - next_), SEEK_CUR);
  readAhead_.clear();
  next_ = 0;
}

TypedLine PipeTerminal::readLine(int) {
  screen_.flush();
  std::string raw;
  int byte;
  for (bool first = true; (byte = nextByte(first)) >= 0 && byte != '\n'; first = false)
    if (raw.size() < kRawLineLimit) raw += static_cast<char>(byte);
  if (byte == kInterrupted) return {TypedLine::End::Break, charset_.toBig5(raw), false};
  if (byte == kEnd && raw.empty()) return {TypedLine::End::EndOfInput, {}, false};
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  int refused = 0;
  Big5Text text = charset_.toBig5(raw, &refused);
  // Not run with a character left out: the line is refused whole, as the editor refuses a key.
  if (refused > 0) {
    screen_.write(std::string(1, byteOf(ScreenControl::Beep)));
    text.clear();
  }
  // Cut to what the line editor would have taken, keeping whole characters.
  if (text.size() > kTypedLineLimit) {
    std::size_t keep = 0;
    while (keep < text.size()) {
      std::size_t next = keep + characterLengthAt(text, keep);
      if (next > kTypedLineLimit) break;
      keep = next;
    }
    text.resize(keep);
  }
  return {TypedLine::End::Enter, text, false};
}

void PipeTerminal::waitForKey() {
  screen_.flush();
  if (nextByte(true) == kInterrupted) breakRun();
}

void PipeTerminal::requestKey() {
  screen_.flush();
  if (isatty(fd_)) tcflush(fd_, TCIFLUSH);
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
