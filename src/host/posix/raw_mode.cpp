#include "host/raw_mode.h"

#include <termios.h>

#include <cerrno>
#include <csignal>

namespace vx::host {

namespace {

// Shared with the signal handlers, hence outside the object.
int terminalFd = -1;
termios saved;
volatile std::sig_atomic_t rawActive = 0;

void apply(const termios& settings) {
  while (tcsetattr(terminalFd, TCSANOW, &settings) < 0 && errno == EINTR) {
  }
}

}  // namespace

RawMode::RawMode(int fd) {
  if (tcgetattr(fd, &saved) == 0) terminalFd = fd;
}

// Applied again even when raw already: a shell may have set its own modes while the program
// was stopped.
void RawMode::enter() {
  if (terminalFd < 0) return;
  termios raw = saved;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | BRKINT);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  rawActive = 1;
  apply(raw);
}

void RawMode::leave() {
  if (terminalFd < 0 || !rawActive) return;
  apply(saved);
  rawActive = 0;
}

unsigned char RawMode::eraseByte() const {
  if (terminalFd < 0) return 0x7F;
  return saved.c_cc[VERASE] == _POSIX_VDISABLE ? 0 : saved.c_cc[VERASE];
}

void restoreTerminalInHandler() {
  if (terminalFd >= 0 && rawActive) tcsetattr(terminalFd, TCSANOW, &saved);
}

}  // namespace vx::host
