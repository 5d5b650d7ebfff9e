/*
 * Waits for, reads and writes the program's numbered devices, be they console, pipe or file. Input
 * goes one of two ways: a raw console's bytes come from the keyboard functions of console.h, other
 * input from ReadFile. awaitInput looks with waitsNow until input, a signal note or the time limit
 * comes, and readBytes then takes what is there. The shared flag keyboardRaw is looked at anew
 * each time, so entering or leaving raw mode changes the way taken even in the middle of a wait.
 */
#include "host/terminal_device.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/windows/console.h"

namespace vx::host {

namespace {

using windows::handleOf;
using windows::isConsole;

// A pipe cannot be waited on, and Wine never signals the console's input: they are looked at
// this often.
constexpr DWORD kInputPoll = 20;

// The flag is one for the whole process, so the handle is tested too: a redirected device stays a
// pipe or file while the keyboard is raw.
bool rawConsole(HANDLE handle) { return windows::keyboardRaw && isConsole(handle); }

// Whether something waits on `handle` now.
bool waitsNow(HANDLE handle) {
  if (rawConsole(handle)) return windows::keyboardBytesWaiting(handle) > 0;
  switch (GetFileType(handle)) {
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      // A pipe whose writer has gone has its end to read.
      return !PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) || available > 0;
    }
    case FILE_TYPE_CHAR:
      // A console not in raw mode is signalled by any input event, so a line read may still block
      // until Enter. Other character devices, such as NUL, count as ready.
      return isConsole(handle) ? WaitForSingleObject(handle, 0) == WAIT_OBJECT_0 : true;
    default:
      return true;
  }
}

int errorNumberOf(DWORD error) {
  switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return EIO;
  }
}

}  // namespace

bool isTerminal(int device) { return isConsole(handleOf(device)); }

bool isRegularFile(int device) { return GetFileType(handleOf(device)) == FILE_TYPE_DISK; }

// The window's width, whichever device asks: the keyboard's console is the screen's too.
int terminalColumns(int) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handleOf(kScreen), &info)) return 0;
  // Both edges are inside the window: Left 0 and Right 79 make 80 columns.
  return info.srWindow.Right - info.srWindow.Left + 1;
}

std::size_t bytesTyped(int device) {
  HANDLE handle = handleOf(device);
  if (!rawConsole(handle)) return 0;
  return windows::keyboardBytesWaiting(handle);
}

void discardTyped(int device) {
  HANDLE handle = handleOf(device);
  if (!isConsole(handle)) return;
  FlushConsoleInputBuffer(handle);
  // Bytes already taken from the console are out of the flush's reach and have to be dropped as
  // well.
  windows::discardKeyboardBytes();
}

BytesRead readBytes(int device, char* into, std::size_t room) {
  HANDLE handle = handleOf(device);
  if (rawConsole(handle)) {
    std::size_t count = windows::takeKeyboardBytes(handle, into, room);
    // No bytes from a raw keyboard is not the end of input, so the caller is told to try again.
    return count > 0 ? BytesRead{ReadEnd::Bytes, count} : BytesRead{ReadEnd::Retry, 0};
  }
  DWORD read = 0;
  if (ReadFile(handle, into, static_cast<DWORD>(room), &read, nullptr))
    return read > 0 ? BytesRead{ReadEnd::Bytes, read} : BytesRead{ReadEnd::End, 0};
  DWORD error = GetLastError();
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {ReadEnd::End, 0};
  if (error == ERROR_OPERATION_ABORTED) return {ReadEnd::Retry, 0};
  return {ReadEnd::Failed, 0};
}

Readiness awaitInput(int device, int notes, std::optional<std::chrono::milliseconds> limit) {
  HANDLE handle = handleOf(device);
  HANDLE notesEvent = notes >= 0 ? windows::notesEvent() : nullptr;
  auto deadline = std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds(0));
  for (;;) {
    Readiness readiness;
    readiness.device = waitsNow(handle);
    // The event is a manual-reset one: this look leaves it set, and it stays so until
    // takeSignalNote takes the last note or closeSignalNotes clears them.
    readiness.notes = notesEvent && WaitForSingleObject(notesEvent, 0) == WAIT_OBJECT_0;
    if (readiness.device || readiness.notes) return readiness;
    DWORD wait = INFINITE;
    if (limit) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      // Tested after the look above, so a limit of 0 still looks once.
      if (left.count() <= 0) return readiness;
      wait = static_cast<DWORD>(left.count());
    }
    HANDLE watched[2];
    DWORD count = 0;
    if (rawConsole(handle)) watched[count++] = windows::keyboardEvent(handle);
    if (notesEvent) watched[count++] = notesEvent;
    // No sleep outlasts one poll, even without a limit, since a pipe wakes nobody. A limit of 50
    // ms is waited as about 20, 20 and 10.
    wait = std::min(wait, kInputPoll);
    if (count == 0) {
      Sleep(wait);
    } else if (WaitForMultipleObjects(count, watched, FALSE, wait) == WAIT_FAILED) {
      readiness.failed = true;
      return readiness;
    }
  }
}

int writeAll(int device, std::string_view bytes) {
  HANDLE handle = handleOf(device);
  if (isConsole(handle)) return windows::drawOnConsole(handle, bytes) ? 0 : EIO;
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                   nullptr))
      return errorNumberOf(GetLastError());
    // A success that wrote nothing would repeat this loop for ever.
    if (written == 0) return EIO;
    done += written;
  }
  return 0;
}

void giveBack(int device, std::size_t count) {
  LARGE_INTEGER back;
  // Negative, to move back from the current position: after giving back 5 bytes the next read
  // meets those 5 again. This needs a device that can seek.
  back.QuadPart = -static_cast<LONGLONG>(count);
  SetFilePointerEx(handleOf(device), back, nullptr, FILE_CURRENT);
}

// East Asian wide and fullwidth characters take two columns, controls none.
int columnsOf(char32_t c) {
  // Controls give -1, not 0, so a sum of widths must test for them first: 0x9F gives -1, 0xA0
  // gives 1.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return -1;
  struct Range {
    char32_t first, last;
  };
  // Both ends belong to a range: 0x303E is wide, while 0x303F falls between two ranges and takes
  // one column.
  static constexpr Range kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFD},
  };
  for (const Range& range : kWide)
    if (c >= range.first && c <= range.last) return 2;
  return 1;
}

// Windows has no terminfo database; the console is known without it (systemTerminal).
std::optional<TerminfoEntry> terminfoOf(const std::string&) { return std::nullopt; }

std::optional<TerminfoEntry> systemTerminal() {
  if (!isConsole(handleOf(kScreen))) return std::nullopt;
  return TerminfoEntry{true, ""};
}

}  // namespace vx::host
