#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

// What the Windows forms of the terminal's services share: the console's handles, its keyboard
// as the bytes a terminal would send, and its screen drawn from a terminal's controls.
namespace vx::host::windows {

// The handle behind one of the program's standard devices (0, 1, 2).
HANDLE handleOf(int device);
bool isConsole(HANDLE handle);

// Whether the keyboard is raw now: key events are read and Ctrl+C is one of them.
extern std::atomic<bool> keyboardRaw;

// The keys the console has given, as a terminal's bytes, not read yet. While the keyboard is raw a
// thread of its own reads the console's events (Wine reads its terminal only for a read that
// waits): the console's resize becomes SIGWINCH. `handle` is the console's input.
std::size_t keyboardBytesWaiting(HANDLE handle);
std::size_t takeKeyboardBytes(HANDLE handle, char* into, std::size_t room);
void discardKeyboardBytes();
// Signalled while keyboard bytes wait.
HANDLE keyboardEvent(HANDLE handle);
// Before the console is given to a command: the thread stops reading, and what it read then
// goes back to the console.
void stopReadingKeyboard(HANDLE handle);
// What a key event is in a terminal's bytes (xterm's, with the cursor keys in normal mode), put
// on the end of `out`: nothing for a key release or a modifier alone; a character's UTF-8, a
// surrogate pair's once both halves came.
void appendKeyBytes(const KEY_EVENT_RECORD& event, std::string& out);
// Ctrl+C read as a key just now: the console's own Ctrl+C event that may follow is the same key.
bool ctrlCReadLately();

// Draws `bytes` (UTF-8 text and the terminal controls the program writes) with the console's
// functions; false when the console would not take them.
bool drawOnConsole(HANDLE output, std::string_view bytes);
// Where the console's own settings go back to: its colours.
void rememberConsoleColours(HANDLE output);

// How many breaks (Ctrl+C, Ctrl+Break) the console has told of.
int breaksSeen();

// Signalled while a signal's note waits.
HANDLE notesEvent();
// Runs the handler the program set for one of the signals the console tells (SIGINT, SIGHUP,
// SIGWINCH), on the thread that calls.
void raiseConsoleSignal(int signal);

}  // namespace vx::host::windows
