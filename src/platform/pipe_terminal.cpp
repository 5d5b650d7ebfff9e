#include "platform/pipe_terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace vx {

namespace {
constexpr std::size_t kLineLimit = 255;
}

PipeTerminal::PipeTerminal(int fd, ScreenOutput& screen, Charset& charset)
    : fd_(fd), screen_(screen), charset_(charset) {}

// One byte at a time: whatever the program has not read yet is left for the commands it runs,
// which read the same input after it.
int PipeTerminal::nextByte() {
  unsigned char byte;
  ssize_t n;
  do n = ::read(fd_, &byte, 1);
  while (n < 0 && errno == EINTR);
  return n == 1 ? byte : -1;
}

TypedLine PipeTerminal::readLine(int) {
  screen_.flush();
  std::string raw;
  int byte;
  while ((byte = nextByte()) >= 0 && byte != '\n') raw += static_cast<char>(byte);
  if (byte < 0 && raw.empty()) return {TypedLine::End::EndOfInput, {}, false};
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  Big5Text text = charset_.toBig5(raw);
  // The line editor takes no more than 255 bytes; keep whole characters.
  if (text.size() > kLineLimit) {
    std::size_t keep = 0;
    while (keep < text.size()) {
      std::size_t next = keep + (isLeadByte(static_cast<unsigned char>(text[keep])) ? 2 : 1);
      if (next > kLineLimit) break;
      keep = next;
    }
    text.resize(keep);
  }
  return {TypedLine::End::Enter, text, false};
}

void PipeTerminal::waitForKey() {
  screen_.flush();
  nextByte();
}

void PipeTerminal::requestKey() {
  screen_.flush();
  if (isatty(fd_)) tcflush(fd_, TCIFLUSH);
  nextByte();
}

void PipeTerminal::suspend() {
  screen_.resetColour();
  screen_.flush();
}

void PipeTerminal::resume() { screen_.restoreColour(); }

bool PipeTerminal::isWatched() const { return isatty(fd_) && screen_.isTerminal(); }

}  // namespace vx
