#include "platform/terminal/pipe_terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "state/errors.h"

namespace vx {

PipeTerminal::PipeTerminal(int fd, ScreenOutput& screen, Charset& charset, bool colours)
    : fd_(fd), screen_(screen), charset_(charset), signals_(colours) {}

// One byte at a time: whatever the program has not read yet is left for the commands it runs,
// which read the same input after it.
int PipeTerminal::nextByte() {
  for (;;) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {signals_.wakeFd(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return kEnd;
    }
    if (fds[1].revents & POLLIN) {
      while (int signal = signals_.take()) {
        if (signal == SIGINT) return kInterrupted;
        if (signal == SIGTERM || signal == SIGHUP) throw RunSignalled{signal};
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      unsigned char byte;
      ssize_t n = ::read(fd_, &byte, 1);
      if (n == 1) return byte;
      if (n == 0 || errno != EINTR) return kEnd;
    }
  }
}

TypedLine PipeTerminal::readLine(int) {
  screen_.flush();
  std::string raw;
  int byte;
  while ((byte = nextByte()) >= 0 && byte != '\n') raw += static_cast<char>(byte);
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
  if (nextByte() == kInterrupted) breakRun();
}

void PipeTerminal::requestKey() {
  screen_.flush();
  if (isatty(fd_)) tcflush(fd_, TCIFLUSH);
  nextByte();
}

void PipeTerminal::suspend() {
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
