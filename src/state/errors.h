#pragma once

#include <string>

namespace vx {

class Big5Literal;

// The run-time error codes the program can meet; each has one message.
enum class ErrorCode : int {
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  SubscriptOutOfRange = 9,
  DuplicateDefinition = 10,
  TypeMismatch = 13,
  OutOfStringSpace = 14,
  DeviceFault = 25,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DeviceIoError = 57,
  DiskFull = 61,
  InputPastEnd = 62,
  TooManyFiles = 67,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

// The message of a code; codes without a text of their own share one.
const Big5Literal& messageOf(ErrorCode code);

// Thrown by raiseError; only main catches it.
struct RunError {
  ErrorCode code;
  std::string location;  // "XXXX:XXXX", the same for one raising site in every run
  std::string note;      // the host's line on stderr after the report, naming what it cannot
};

// Thrown by endRun: the normal end of the run.
struct RunEnded {};

// Thrown when Ctrl+C ends the run from the line editor.
struct RunBroken {};

// Thrown when SIGTERM or SIGHUP ends the run.
struct RunSignalled {
  int signal;
};

// Thrown by a step of the start that cannot go on, before the run begins; only main catches it.
struct StartupFailure {
  enum class Kind {
    CommandLine,  // the command line is not understood, or asks for what cannot be done
    Check,        // the host or the program fails a start-up check
  };
  Kind kind;
  std::string message;          // whole lines for stderr
  std::string screenLine = {};  // a check's own message, on a line of its own before them
};

// The raising site is the caller's file and line.
[[noreturn]] void raiseError(ErrorCode code, const char* file = __builtin_FILE(),
                             int line = __builtin_LINE());
[[noreturn]] void raiseErrorWithNote(ErrorCode code, std::string note,
                                     const char* file = __builtin_FILE(),
                                     int line = __builtin_LINE());
[[noreturn]] void endRun();
[[noreturn]] void breakRun();

std::string locationOf(const char* file, int line);

}  // namespace vx
