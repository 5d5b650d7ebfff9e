/*
 * Turns a Windows error code into a Problem: a kind the program can act on, chosen by a table of
 * codes, and a text for the user taken from the system's messages.
 */
#include "host/windows/failure.h"

#include <windows.h>

#include <string>

#include "host/windows/wide_text.h"

namespace vx::host::windows {

namespace {

// Several codes share one kind; a code not listed becomes Other and is then told apart only by its
// words.
Failure failureOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return Failure::NotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return Failure::PathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_INVALID_NAME:
      return Failure::AccessDenied;
    case ERROR_WRITE_PROTECT:
      return Failure::ReadOnly;
    case ERROR_USER_MAPPED_FILE:
      return Failure::InUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return Failure::DiskFull;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
      return Failure::DeviceError;
    case ERROR_TOO_MANY_OPEN_FILES:
      return Failure::TooManyFiles;
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME:
      return Failure::Unsafe;
    default:
      return Failure::Other;
  }
}

// The system allocates the text and it is freed here. Inserts are ignored because no arguments are
// passed for a message's placeholders.
std::string wordsFor(DWORD error) {
  wchar_t* text = nullptr;
  DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words = length ? std::wstring(text, length) : std::wstring();
  ::LocalFree(text);
  // System messages usually end in a full stop and a line break, which would not fit inside a
  // longer line.
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                            words.back() == L'.' || words.back() == L' '))
    words.pop_back();
  // Without a message the number still identifies the error, as in "error 1234".
  if (words.empty()) return "error " + std::to_string(error);
  return utf8Of(words);
}

}  // namespace

Problem problemOf(unsigned long error) { return {failureOf(error), wordsFor(error)}; }

// Call it straight after the failed call, since another system call may replace the thread's last
// error.
Problem lastProblem() { return problemOf(::GetLastError()); }

}  // namespace vx::host::windows
