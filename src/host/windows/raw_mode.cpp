#include "host/raw_mode.h"

#include <windows.h>

#include "host/windows/console.h"

namespace vx::host {

namespace {

// Shared with the console's event thread, hence outside the object.
HANDLE keyboard = nullptr;
HANDLE screen = nullptr;
DWORD savedKeyboardMode = 0;
DWORD savedScreenMode = 0;
bool screenSaved = false;

}  // namespace

namespace windows {
std::atomic<bool> keyboardRaw = false;
}

RawMode::RawMode(int device) {
  HANDLE handle = windows::handleOf(device);
  if (!GetConsoleMode(handle, &savedKeyboardMode)) return;
  keyboard = handle;
  screen = windows::handleOf(1);
  screenSaved = GetConsoleMode(screen, &savedScreenMode) != 0;
  if (screenSaved) windows::rememberConsoleColours(screen);
}

// Keys as events with nothing done to them by the console (no line editing, no echo, Ctrl+C a
// key), and the window's resizes. The screen does not wrap by itself: the program keeps a
// terminal's wrap, which waits for the next character after the last column.
void RawMode::enter() {
  if (!keyboard) return;
  DWORD kept = savedKeyboardMode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE);
  SetConsoleMode(keyboard, ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT | kept);
  if (screenSaved)
    SetConsoleMode(screen, savedScreenMode & ~static_cast<DWORD>(ENABLE_WRAP_AT_EOL_OUTPUT));
  windows::keyboardRaw = true;
}

void RawMode::leave() {
  if (!keyboard || !windows::keyboardRaw) return;
  restoreTerminalInHandler();
  windows::stopReadingKeyboard(keyboard);
}

// The Backspace key is read as DEL, as a terminal sends it.
unsigned char RawMode::eraseByte() const { return 0x7F; }

void restoreTerminalInHandler() {
  if (!keyboard) return;
  SetConsoleMode(keyboard, savedKeyboardMode);
  if (screenSaved) SetConsoleMode(screen, savedScreenMode);
  windows::keyboardRaw = false;
}

}  // namespace vx::host
