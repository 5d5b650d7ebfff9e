/*
 * Makes the Windows console act as a terminal in both directions: key events become bytes, and
 * bytes with control sequences become console calls. A detached thread reads events while
 * keyboardRaw is set and adds their bytes to a buffer that callers drain under keyboardLock.
 * drawOnConsole walks its input with a Screen, which gathers text and writes it before the cursor
 * moves, cells are filled or colours change. Colours, a pending wrap and the learned width of wide
 * characters outlast one draw. A cursor position request is answered through the keyboard buffer.
 */
#include "host/windows/console.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/signal_numbers.h"
#include "host/signals.h"
#include "host/terminal_device.h"
#include "host/windows/wide_text.h"

namespace vx::host::windows {

namespace {

constexpr auto kCtrlCEcho = std::chrono::milliseconds(500);
constexpr DWORD kEventsAtOnce = 64;
// Milliseconds to pause after a failed read, so that a handle that keeps failing does not spin the
// reader.
constexpr DWORD kReadRetry = 20;
constexpr auto kReaderStop = std::chrono::milliseconds(500);

std::mutex keyboardLock;
std::condition_variable keyboardWanted;
std::string keyboard;  // guarded by keyboardLock
bool readerStarted = false;
// Turns false only after the events read were queued or given back, which is what
// stopReadingKeyboard waits for.
bool readerReading = false;  // inside its read of the console
// Null until startReader has run; from then on set and reset under keyboardLock, together with
// changes to the buffer.
HANDLE keysWaiting = nullptr;

// Called by the reader and, for cursor reports, by the drawing code, which may run before there is
// an event to signal.
void addKeyboardBytes(std::string_view bytes) {
  std::lock_guard hold(keyboardLock);
  keyboard += bytes;
  if (!keyboard.empty() && keysWaiting) SetEvent(keysWaiting);
}

// A focus event wakes the reader's read of the console and means nothing.
void wakeReader(HANDLE input) {
  INPUT_RECORD nothing{};
  nothing.EventType = FOCUS_EVENT;
  DWORD written;
  WriteConsoleInputW(input, &nothing, 1, &written);
}

// The lock is not held during the blocking read, so callers can take bytes meanwhile.
void readKeyboard(HANDLE input) {
  for (;;) {
    {
      std::unique_lock hold(keyboardLock);
      // A change of keyboardRaw is noticed when the condition is notified, as keyboardBytesWaiting
      // does on each call.
      keyboardWanted.wait(hold, [] { return keyboardRaw.load(); });
      readerReading = true;
    }
    INPUT_RECORD events[kEventsAtOnce];
    DWORD read = 0;
    BOOL ok = ReadConsoleInputW(input, events, kEventsAtOnce, &read);
    std::string bytes;
    bool resized = false;
    std::vector<INPUT_RECORD> forTheCommand;
    for (DWORD i = 0; ok && i < read; ++i) {
      // Tested again for each event, since raw mode may have ended while the read blocked. Keys
      // read then belong to the command; focus events are dropped, the waking one among them.
      if (!keyboardRaw) {
        if (events[i].EventType != FOCUS_EVENT) forTheCommand.push_back(events[i]);
      } else if (events[i].EventType == KEY_EVENT) {
        appendKeyBytes(events[i].Event.KeyEvent, bytes);
      } else if (events[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
        resized = true;
      }
    }
    // This must come before readerReading turns false, so that the events are back in the console
    // when the waiter goes on.
    if (!forTheCommand.empty()) {
      DWORD written;
      WriteConsoleInputW(input, forTheCommand.data(), static_cast<DWORD>(forTheCommand.size()),
                         &written);
    }
    addKeyboardBytes(bytes);
    // Several resizes in one batch raise one signal. keyboardLock is free here, so a handler that
    // uses the keyboard functions does not deadlock.
    if (resized) raiseConsoleSignal(SIGWINCH);
    {
      std::lock_guard hold(keyboardLock);
      readerReading = false;
    }
    keyboardWanted.notify_all();
    if (!ok) Sleep(kReadRetry);
  }
}

// Later calls change nothing: the thread keeps the handle of the first call and runs until the
// process ends.
void startReader(HANDLE input) {
  std::lock_guard hold(keyboardLock);
  if (readerStarted) return;
  // Manual reset: the event stays signalled through any number of waits until the buffer is
  // emptied.
  keysWaiting = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread(readKeyboard, input).detach();
  readerStarted = true;
}
// The first half of a surrogate pair, kept between key events; 0 when none waits.
wchar_t highSurrogate = 0;
// In ticks of the steady clock. Atomic because the reader thread stores it while another thread
// may ask.
std::atomic<std::chrono::steady_clock::rep> ctrlCReadAt{0};

// What parameters 0 and 39 of a colour sequence go back to.
WORD consoleColours = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
WORD colours = consoleColours;
// The terminal's wrap: a character written in the last column leaves the cursor there, and the
// next one goes to the next row first.
bool wrapPending = false;
// The cells of a character of two columns on this console; 0 until the first is drawn.
int wideCells = 0;

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4.
int modifierOf(DWORD state) {
  // Left and right keys count once: Shift with either Ctrl gives 1 + 1 + 4 = 6.
  int held = 0;
  if (state & SHIFT_PRESSED) held |= 1;
  if (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) held |= 2;
  if (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) held |= 4;
  return 1 + held;
}

// How xterm spells a key without a character: a cursor key as CSI and a letter, F1 to F4 as SS3
// and a letter (CSI 1 when a modifier is held), the rest as CSI, a number and '~'.
enum class Spelling { Cursor, Function, Numbered };

struct KeyRow {
  WORD key;
  Spelling spelling;
  int code;  // the final letter, or the number
};

constexpr KeyRow kKeyRows[] = {
    {VK_UP, Spelling::Cursor, 'A'},     {VK_DOWN, Spelling::Cursor, 'B'},
    {VK_RIGHT, Spelling::Cursor, 'C'},  {VK_LEFT, Spelling::Cursor, 'D'},
    {VK_HOME, Spelling::Cursor, 'H'},   {VK_END, Spelling::Cursor, 'F'},
    {VK_INSERT, Spelling::Numbered, 2}, {VK_DELETE, Spelling::Numbered, 3},
    {VK_PRIOR, Spelling::Numbered, 5},  {VK_NEXT, Spelling::Numbered, 6},
    {VK_F1, Spelling::Function, 'P'},   {VK_F2, Spelling::Function, 'Q'},
    {VK_F3, Spelling::Function, 'R'},   {VK_F4, Spelling::Function, 'S'},
    {VK_F5, Spelling::Numbered, 15},    {VK_F6, Spelling::Numbered, 17},
    {VK_F7, Spelling::Numbered, 18},    {VK_F8, Spelling::Numbered, 19},
    {VK_F9, Spelling::Numbered, 20},    {VK_F10, Spelling::Numbered, 21},
};

// A key without a character, as xterm sends it with the cursor keys in normal mode.
std::string sequenceOf(WORD key, int modifier) {
  // Up alone gives ESC [ A, with Shift ESC [ 1 ; 2 A; F1 alone gives ESC O P; Delete with Ctrl
  // gives ESC [ 3 ; 5 ~.
  const KeyRow* row = std::find_if(std::begin(kKeyRows), std::end(kKeyRows),
                                   [&](const KeyRow& candidate) { return candidate.key == key; });
  // Empty tells appendKeyBytes to use the key's character instead.
  if (row == std::end(kKeyRows)) return {};
  std::string held;
  if (modifier != 1) held.append(";").append(std::to_string(modifier));
  if (row->spelling == Spelling::Numbered) return "\x1b[" + std::to_string(row->code) + held + '~';
  std::string lead = modifier != 1                       ? "\x1b[1"
                     : row->spelling == Spelling::Cursor ? "\x1b["
                                                         : "\x1bO";
  return lead + held + static_cast<char>(row->code);
}

// AltGr is Ctrl and the right Alt together, and types a character of its own.
bool altGr(DWORD state) { return (state & RIGHT_ALT_PRESSED) && (state & LEFT_CTRL_PRESSED); }

}  // namespace

// The order of the tests matters: Backspace, Shift+Tab and the keys of the table are settled by
// key code before the character is looked at.
void appendKeyBytes(const KEY_EVENT_RECORD& event, std::string& out) {
  wchar_t unit = event.uChar.UnicodeChar;
  // A character typed as Alt with the keypad's digits comes as Alt's release.
  if (!event.bKeyDown && !(event.wVirtualKeyCode == VK_MENU && unit)) return;
  DWORD state = event.dwControlKeyState;
  // Alt becomes an ESC in front of the bytes. AltGr is left out because it only selects a
  // character, and so is Alt's own release, which ends a keypad entry.
  bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) && !altGr(state) && event.bKeyDown;
  bool ctrl = state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED);
  std::string bytes;
  if (event.wVirtualKeyCode == VK_BACK) {
    bytes.push_back(ctrl ? '\x08' : '\x7f');
  } else if (event.wVirtualKeyCode == VK_TAB && (state & SHIFT_PRESSED)) {
    // Tab without Shift falls through to its character, 0x09.
    bytes.append("\x1b[Z");
  } else if (std::string sequence = sequenceOf(event.wVirtualKeyCode, modifierOf(state));
             !sequence.empty()) {
    bytes = sequence;
    // The modifier is already in the sequence: Alt+Up is ESC [ 1 ; 3 A with no further ESC before
    // it.
    alt = false;
  } else if (unit >= 0xD800 && unit < 0xDC00) {
    // Nothing is put out until the low half arrives in a later event.
    highSurrogate = unit;
    return;
  } else if (unit >= 0xDC00 && unit < 0xE000) {
    // A low half without its high half has no UTF-8 form and is dropped.
    if (!highSurrogate) return;
    const wchar_t pair[] = {highSurrogate, unit};
    bytes = utf8Of(std::wstring_view(pair, 2));
    highSurrogate = 0;
  } else if (unit) {
    bytes = utf8Of(std::wstring_view(&unit, 1));
    // Character 3 is what Ctrl+C types; the time lets ctrlCReadLately match a console event for
    // the same key.
    if (unit == 3) ctrlCReadAt = std::chrono::steady_clock::now().time_since_epoch().count();
  } else {
    return;  // a modifier alone, a key the program has no use for
  }
  // One event can stand for several presses: Alt+x with a count of 2 gives ESC x ESC x. A count of
  // 0 is taken as 1.
  for (WORD i = 0; i < std::max<WORD>(event.wRepeatCount, 1); ++i) {
    if (alt) out.push_back('\x1b');
    out += bytes;
  }
}

namespace {

// The state of one draw. The console's own cursor lags behind x and y until place() is called.
struct Screen {
  HANDLE output;
  CONSOLE_SCREEN_BUFFER_INFO info;
  // Where the next character goes, in coordinates of the whole buffer and not of the window.
  SHORT x, y;
  std::wstring run;  // characters of one row, written from `runStart`
  COORD runStart{};

  // Columns are those of the buffer, while top and bottom are the window's rows within it.
  SHORT width() const { return info.dwSize.X; }
  SHORT top() const { return info.srWindow.Top; }
  SHORT bottom() const { return info.srWindow.Bottom; }

  // Has to run before the position or the colours change: the text is written from runStart with
  // the attributes the console has at that moment.
  void writeRun() {
    if (run.empty()) return;
    SetConsoleCursorPosition(output, runStart);
    DWORD written;
    WriteConsoleW(output, run.data(), static_cast<DWORD>(run.size()), &written, nullptr);
    run.clear();
  }
  void place() {
    writeRun();
    SetConsoleCursorPosition(output, {x, y});
  }
  // A line feed can scroll the buffer or shift the window, so the remembered rows would be stale
  // without this.
  void reread() {
    GetConsoleScreenBufferInfo(output, &info);
    x = info.dwCursorPosition.X;
    y = info.dwCursorPosition.Y;
  }
  // The console's own line feed, which scrolls at the bottom of the buffer.
  void lineFeed() {
    // The console feeds from its own cursor, so that has to catch up first.
    place();
    DWORD written;
    WriteConsoleW(output, L"\n", 1, &written, nullptr);
    reread();
    wrapPending = false;
  }
  // Wraps before a character that does not fit: at width 80 and x 79, one of two cells would end
  // at 81 and goes to the next row.
  void put(char32_t c, int columns) {
    int cells = columns > 1 && wideCells ? wideCells : columns;
    if (wrapPending || x + cells > width()) lineFeed();
    if (run.empty()) runStart = {x, y};
    if (c >= 0x10000) {
      // UTF-16 needs a pair here: for U+1F600 the rest is 0xF600, giving 0xD83D and 0xDE00.
      run += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      run += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      run += static_cast<wchar_t>(c);
    }
    // Done right after the character was added, while it is still the last in the run.
    if (columns > 1 && !wideCells) learnWideCells();
    if (columns > 1 && wideCells) cells = wideCells;
    // At width 80, one cell drawn at x 79 leaves x at 79 with the wrap pending; drawn at x 78 it
    // just moves x to 79.
    if (x + cells >= width()) {
      x = static_cast<SHORT>(width() - 1);
      wrapPending = true;
    } else {
      x = static_cast<SHORT>(x + cells);
    }
  }
  // How many cells the console gives a character of two columns, seen as it draws the first:
  // two on Windows' console, one where the console counts every character as one (Wine).
  void learnWideCells() {
    // Worked out before writeRun, which empties the run.
    COORD start = runStart;
    start.X = static_cast<SHORT>(start.X + run.size() - 1);
    writeRun();
    CONSOLE_SCREEN_BUFFER_INFO after;
    // On another row the difference of columns says nothing, so wideCells stays 0 and the next
    // wide character tries again.
    if (!GetConsoleScreenBufferInfo(output, &after) || after.dwCursorPosition.Y != start.Y) return;
    int advance = after.dwCursorPosition.X - start.X;
    if (advance == 1 || advance == 2) wideCells = advance;
  }
  // The count runs on over row ends. Waiting text goes out first, or it would later be written
  // over the blanks.
  void fill(COORD from, DWORD count) {
    writeRun();
    DWORD done;
    FillConsoleOutputCharacterW(output, L' ', count, from, &done);
    FillConsoleOutputAttribute(output, colours, count, from, &done);
  }
  // Keeps the cursor inside the window's rows and the buffer's columns, and never scrolls.
  void move(int dx, int dy) {
    writeRun();
    wrapPending = false;
    x = static_cast<SHORT>(std::clamp(x + dx, 0, width() - 1));
    y = static_cast<SHORT>(std::clamp<int>(y + dy, top(), bottom()));
  }
};

// The two orders differ: ANSI has red in bit 1 and blue in bit 4, the console the reverse. ANSI 1
// becomes 4, and 3 becomes 6.
WORD ansiToConsole(int ansi) {
  WORD colour = 0;
  if (ansi & 1) colour |= FOREGROUND_RED;
  if (ansi & 2) colour |= FOREGROUND_GREEN;
  if (ansi & 4) colour |= FOREGROUND_BLUE;
  return colour;
}

void selectGraphics(const std::vector<int>& parameters) {
  constexpr WORD kForeground = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
  // Applied from left to right. Only 0 touches the background bits, by putting back all of the
  // console's colours.
  for (int p : parameters) {
    if (p == 0) {
      colours = consoleColours;
    } else if (p == 1) {
      colours |= FOREGROUND_INTENSITY;
    } else if (p >= 30 && p <= 37) {
      colours = static_cast<WORD>((colours & ~(kForeground | FOREGROUND_INTENSITY)) |
                                  ansiToConsole(p - 30));
    } else if (p >= 90 && p <= 97) {
      colours = static_cast<WORD>((colours & ~kForeground) | ansiToConsole(p - 90) |
                                  FOREGROUND_INTENSITY);
    } else if (p == 39) {
      colours = static_cast<WORD>((colours & ~(kForeground | FOREGROUND_INTENSITY)) |
                                  (consoleColours & (kForeground | FOREGROUND_INTENSITY)));
    }
    // Blink (5) has no form on the console: the colour stays.
  }
}

// One control sequence after ESC [, at `at`; the index after it.
std::size_t controlSequence(Screen& screen, std::string_view bytes, std::size_t at) {
  bool privateMode = at < bytes.size() && (bytes[at] == '?' || bytes[at] == '>');
  if (privateMode) ++at;
  std::vector<int> parameters;
  // -1 marks a parameter left out: ESC [ ; 5 H gives -1 and 5, that is row 1, column 5.
  int number = -1;
  for (; at < bytes.size(); ++at) {
    char c = bytes[at];
    if (c >= '0' && c <= '9') {
      number = (number < 0 ? 0 : number * 10) + (c - '0');
      continue;
    }
    if (c == ';') {
      parameters.push_back(number);
      number = -1;
      continue;
    }
    break;
  }
  // Added even without digits, so that parameters[0] exists below.
  parameters.push_back(number);
  if (at >= bytes.size()) return at;
  char final = bytes[at];
  // Private modes are passed over whole, final letter included.
  if (privateMode) return at + 1;
  auto count = [&](std::size_t i) {
    int value = i < parameters.size() ? parameters[i] : -1;
    // Left out and 0 both mean 1 for moves and positions.
    return value <= 0 ? 1 : value;
  };
  int first = parameters[0];
  switch (final) {
    case 'A':
      screen.move(0, -count(0));
      break;
    case 'B':
      screen.move(0, count(0));
      break;
    case 'C':
      screen.move(count(0), 0);
      break;
    case 'D':
      screen.move(-count(0), 0);
      break;
    case 'H':
      screen.writeRun();
      wrapPending = false;
      // Rows count from 1 at the window's top: with top at 100, ESC [ 3 ; 5 H goes to y 102, x 4.
      screen.y = static_cast<SHORT>(std::min<int>(screen.top() + count(0) - 1, screen.bottom()));
      screen.x = static_cast<SHORT>(std::min<int>(count(1) - 1, screen.width() - 1));
      break;
    case 'K': {
      wrapPending = false;
      screen.fill({screen.x, screen.y}, static_cast<DWORD>(screen.width() - screen.x));
      break;
    }
    case 'J': {
      wrapPending = false;
      SHORT from = first == 2 ? screen.top() : screen.y;
      COORD start = first == 2 ? COORD{0, from} : COORD{screen.x, screen.y};
      // Whole rows down to the bottom, less the cells left of the start: width 80, bottom 24,
      // start at x 10, y 23 gives 2 * 80 - 10 = 150.
      DWORD cells = static_cast<DWORD>(screen.bottom() - start.Y + 1) * screen.width() - start.X;
      screen.fill(start, cells);
      break;
    }
    case 'm':
      // Text gathered so far must still get the old colours.
      screen.writeRun();
      selectGraphics(parameters);
      SetConsoleTextAttribute(screen.output, colours);
      break;
    case 'n':
      if (first == 6) {
        screen.writeRun();
        int column = wrapPending ? screen.width() : screen.x + 1;
        // The answer arrives as if typed, counted from 1 within the window: y 102 with top 100 and
        // x 4 gives ESC [ 3 ; 5 R.
        addKeyboardBytes("\x1b[" + std::to_string(screen.y - screen.top() + 1) + ";" +
                         std::to_string(column) + "R");
      }
      break;
    default:
      break;
  }
  return at + 1;
}

}  // namespace

HANDLE handleOf(int device) {
  switch (device) {
    case 0:
      return GetStdHandle(STD_INPUT_HANDLE);
    case 1:
      return GetStdHandle(STD_OUTPUT_HANDLE);
    case 2:
      return GetStdHandle(STD_ERROR_HANDLE);
    default:
      return INVALID_HANDLE_VALUE;
  }
}

// GetConsoleMode fails for files and pipes, so a redirected device is told apart here.
bool isConsole(HANDLE handle) {
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && handle && GetConsoleMode(handle, &mode);
}

// Also nudges the reader: the notification makes it look at keyboardRaw again.
std::size_t keyboardBytesWaiting(HANDLE handle) {
  startReader(handle);
  keyboardWanted.notify_all();
  std::lock_guard hold(keyboardLock);
  return keyboard.size();
}

// Does not wait for keys: returns 0 when there are none, and what does not fit stays for the next
// call.
std::size_t takeKeyboardBytes(HANDLE handle, char* into, std::size_t room) {
  startReader(handle);
  std::lock_guard hold(keyboardLock);
  std::size_t count = std::min(room, keyboard.size());
  std::memcpy(into, keyboard.data(), count);
  keyboard.erase(0, count);
  if (keyboard.empty()) ResetEvent(keysWaiting);
  return count;
}

void discardKeyboardBytes() {
  std::lock_guard hold(keyboardLock);
  keyboard.clear();
  if (keysWaiting) ResetEvent(keysWaiting);
}

// Each caller gets the same event, which the reader goes on using, so it must not be closed.
HANDLE keyboardEvent(HANDLE handle) {
  startReader(handle);
  return keysWaiting;
}

// keyboardRaw has to be off before this, or the woken reader would go straight back to reading.
// The wait releases the lock so the reader can finish, and gives up after kReaderStop.
void stopReadingKeyboard(HANDLE handle) {
  std::unique_lock hold(keyboardLock);
  // With no read to end, a focus event would only be left lying in the console's input.
  if (!readerReading) return;
  wakeReader(handle);
  keyboardWanted.wait_for(hold, kReaderStop, [] { return !readerReading; });
}

bool ctrlCReadLately() {
  auto at = std::chrono::steady_clock::time_point(
      std::chrono::steady_clock::duration(ctrlCReadAt.load()));
  return std::chrono::steady_clock::now() - at < kCtrlCEcho;
}

void rememberConsoleColours(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  // If the console does not answer, both keep their earlier values.
  if (GetConsoleScreenBufferInfo(output, &info)) consoleColours = colours = info.wAttributes;
}

bool drawOnConsole(HANDLE output, std::string_view bytes) {
  Screen screen{output, {}, 0, 0, {}, {}};
  if (!GetConsoleScreenBufferInfo(output, &screen.info)) return false;
  screen.x = screen.info.dwCursorPosition.X;
  screen.y = screen.info.dwCursorPosition.Y;
  if (screen.x != screen.width() - 1) wrapPending = false;  // someone else moved the cursor
  for (std::size_t at = 0; at < bytes.size();) {
    auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == 0x1B) {
      if (at + 1 < bytes.size() && bytes[at + 1] == '[') {
        at = controlSequence(screen, bytes, at + 2);
      } else {
        // This may step past the end, which the loop's condition allows for.
        at += 2;  // the keypad's modes, which the console does not have
      }
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) {
      ++at;
      switch (byte) {
        case '\n':
          screen.lineFeed();
          break;
        case '\r':
          screen.move(-screen.x, 0);
          break;
        case '\b':
          screen.move(-1, 0);
          break;
        case '\t':
          // To the next multiple of 8: from x 10 by 6 to 16, from 16 by 8 to 24. Cells passed over
          // are not blanked.
          screen.move(8 - screen.x % 8, 0);
          break;
        case '\a':
          screen.writeRun();
          MessageBeep(MB_OK);
          break;
        default:
          break;
      }
      continue;
    }
    int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    // Keeps the lead byte's payload bits: 0xC3 0xA9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
    for (int i = 1; i < length && at + i < bytes.size(); ++i)
      c = c << 6 | (static_cast<unsigned char>(bytes[at + i]) & 0x3F);
    at += length;
    int columns = columnsOf(c);
    if (columns > 0) screen.put(c, columns);
  }
  // Writes the last run and brings the console's cursor to where the draw ended.
  screen.place();
  return true;
}

}  // namespace vx::host::windows
