/*
 * Reads, writes and measures the devices that serve as keyboard and screen, and asks the C library
 * and terminfo about character widths and terminal abilities. One poll watches input and signal
 * notes together. Reads sort errno into outcomes a caller can act on, while writes go on until all
 * bytes are out or an error is final.
 */
#include "host/terminal_device.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cwchar>

// The terminfo header defines a macro for every capability name; it comes last.
#include <curses.h>
#include <term.h>

namespace vx::host {

namespace {

std::string stringCapability(const char* name) {
  char* value = tigetstr(name);
  // tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
  // capability; both become an empty string.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

}  // namespace

bool isTerminal(int device) { return ::isatty(device) == 1; }

bool isRegularFile(int device) {
  struct stat info;
  return ::fstat(device, &info) == 0 && S_ISREG(info.st_mode);
}

int terminalColumns(int device) {
  winsize size{};
  if (::ioctl(device, TIOCGWINSZ, &size) < 0) return 0;
  return size.ws_col;
}

std::size_t bytesTyped(int device) {
  int waiting = 0;
  return ::ioctl(device, FIONREAD, &waiting) == 0 ? static_cast<std::size_t>(waiting) : 0;
}

void discardTyped(int device) { ::tcflush(device, TCIFLUSH); }

// A terminal in raw mode has no end of input but a hang-up, which reads as an end or as EIO.
BytesRead readBytes(int device, char* into, std::size_t room) {
  ssize_t n = ::read(device, into, room);
  if (n > 0) return {ReadEnd::Bytes, static_cast<std::size_t>(n)};
  if (n == 0 || errno == EIO) return {ReadEnd::End, 0};
  if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return {ReadEnd::Retry, 0};
  return {ReadEnd::Failed, 0};
}

Readiness awaitInput(int device, int notes, std::optional<std::chrono::milliseconds> limit) {
  pollfd fds[2] = {{device, POLLIN, 0}, {notes, POLLIN, 0}};
  for (;;) {
    // Without a notes descriptor only the first entry is watched; -1 as the timeout waits without
    // end.
    int ready = ::poll(fds, notes >= 0 ? 2 : 1, limit ? static_cast<int>(limit->count()) : -1);
    if (ready < 0 && errno == EINTR) continue;
    Readiness readiness;
    readiness.failed = ready < 0;
    // A hang-up or error counts as ready, so that the next read reports it.
    readiness.device = ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR));
    readiness.notes = ready > 0 && notes >= 0 && (fds[1].revents & POLLIN);
    return readiness;
  }
}

int writeAll(int device, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part: after 4 of 10 bytes the next one starts at offset 4 with 6 left.
    ssize_t n = ::write(device, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{device, POLLOUT, 0};  // a screen left non-blocking by another program
      ::poll(&ready, 1, -1);
    } else if (n == 0 || errno != EINTR) {
      // A write of 0 sets no errno, so EIO stands in. EINTR does not get here and simply goes
      // round again.
      return n == 0 ? EIO : errno;
    }
  }
  return 0;
}

void giveBack(int device, std::size_t count) {
  ::lseek(device, -static_cast<off_t>(count), SEEK_CUR);
}

int columnsOf(char32_t codePoint) {
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  // Without that locale a rough rule serves: two columns from 0x1100 up, one below.
  if (!utf8) return codePoint >= 0x1100 ? 2 : 1;
  // uselocale switches this thread alone, and the previous locale goes back at once so that later
  // calls do not see the change.
  locale_t previous = uselocale(utf8);
  int width = wcwidth(static_cast<wchar_t>(codePoint));
  uselocale(previous);
  return width;
}

std::optional<TerminfoEntry> terminfoOf(const std::string& term) {
  int status = 0;
  // With a status pointer setupterm returns its error; without one it would print a message and
  // exit.
  if (setupterm(term.c_str(), kScreen, &status) != OK) return std::nullopt;
  TerminfoEntry entry{!stringCapability("cup").empty(), stringCapability("rmkx")};
  // The entry holds its own copy of the string, so the terminal's data can go.
  del_curterm(cur_term);
  return entry;
}

}  // namespace vx::host
