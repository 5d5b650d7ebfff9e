#include "host/command_shell.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cwchar>

#include "host/ending_signal.h"
#include "host/signal_numbers.h"
#include "host/signals.h"
#include "host/windows/console.h"
#include "host/windows/wide_text.h"

namespace vx::host {

namespace {

// How often the wait for a command looks whether the run is asked to end.
constexpr DWORD kWaitPoll = 20;
// After a break, the command has this long to end by itself before its whole tree is ended.
constexpr auto kBreakGrace = std::chrono::seconds(1);
constexpr std::size_t kLongestPath = 32768;

// The run's private files, for the handlers of the events that end the program.
wchar_t handlerFile[kLongestPath];
wchar_t handlerDirectory[kLongestPath];
std::atomic<bool> handlerArmed = false;

std::wstring systemError(DWORD error) {
  wchar_t* text = nullptr;
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring reason = text ? text : L"error " + std::to_wstring(error);
  LocalFree(text);
  while (!reason.empty() &&
         (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.'))
    reason.pop_back();
  return reason;
}

// The command line: `"COMSPEC" /d /s /c "LINE& cd > "FILE""` (a blank before the & would end
// the line's last word: echo would show it). /s takes what stands between the
// first and the last quote as the line, whatever quotes the line holds, so nothing of it is
// quoted again; /d leaves out the user's AutoRun commands, which a line of a program's does not
// expect. cd sets no status, so the interpreter ends with the line's own; a line that leaves the
// interpreter (exit 3) writes no file, and the prompt stays where it was.
std::wstring commandLineFor(const std::wstring& interpreter, const std::wstring& line,
                            const std::wstring& report) {
  std::wstring command = L"\"" + interpreter + L"\" /d /s /c \"" + line;
  if (!report.empty()) command += L"& cd > \"" + report + L"\"";
  return command + L"\"";
}

// The directory cmd wrote, in the console's code page as cmd writes its messages to files.
std::string takeReport(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes(kLongestPath, '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  DeleteFileW(path.c_str());
  bytes.resize(read);
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
  if (bytes.empty()) return {};
  UINT page = GetConsoleOutputCP();
  if (page == 0) page = GetOEMCP();
  int size = MultiByteToWideChar(page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(page, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
  return windows::utf8Of(wide);
}

}  // namespace

// The directory's report lives in a directory of the run's own in the user's temporary
// directory, which only the user can reach.
struct CommandShell::Report {
  std::wstring directory;
  std::wstring file;
};

CommandShell::CommandShell() : report_(std::make_unique<Report>()) {
  wchar_t temporary[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  if (length == 0 || length > MAX_PATH) return;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring directory = std::wstring(temporary) + L"vx-dos." +
                             std::to_wstring(GetCurrentProcessId()) + L"." +
                             std::to_wstring(GetTickCount64() % 1000000 + attempt);
    if (CreateDirectoryW(directory.c_str(), nullptr)) {
      report_->directory = directory;
      report_->file = directory + L"\\directory.txt";
      if (report_->file.size() < kLongestPath && directory.size() < kLongestPath) {
        wcscpy(handlerFile, report_->file.c_str());
        wcscpy(handlerDirectory, directory.c_str());
        handlerArmed = true;
      }
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return;
  }
}

CommandShell::~CommandShell() {
  if (report_->directory.empty()) return;
  handlerArmed = false;
  DeleteFileW(report_->file.c_str());
  RemoveDirectoryW(report_->directory.c_str());
}

Result<CommandEnded> CommandShell::run(const std::string& interpreter, const std::string& line) {
  std::wstring command =
      commandLineFor(windows::wideOf(interpreter), windows::wideOf(line), report_->file);
  // The break reaches the command, which shares the console, not the program.
  SignalDisposition interruptIgnored(SIGINT);
  // The command's whole tree is in the job, and ends with it: when the program ends, the
  // console closed, and when a break does not end it.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job) SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  int breaks = windows::breaksSeen();
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                      nullptr, &startup, &process)) {
    DWORD error = GetLastError();
    if (job) CloseHandle(job);
    return Problem{error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY
                       ? Failure::OutOfMemory
                       : Failure::Other,
                   windows::utf8Of(systemError(error))};
  }
  if (job) AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  CommandEnded ended;
  std::optional<std::chrono::steady_clock::time_point> brokenAt;
  while (WaitForSingleObject(process.hProcess, kWaitPoll) == WAIT_TIMEOUT) {
    if ((ended.endingSignal = endingSignalNoted())) break;
    if (windows::breaksSeen() != breaks && !brokenAt) brokenAt = std::chrono::steady_clock::now();
    if (brokenAt && std::chrono::steady_clock::now() - *brokenAt > kBreakGrace) break;
  }
  if (job) {
    TerminateJobObject(job, STATUS_CONTROL_C_EXIT);
    CloseHandle(job);
  }
  TerminateProcess(process.hProcess, STATUS_CONTROL_C_EXIT);  // outside a job: itself at least
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  if (ended.endingSignal) return ended;
  // A command ended by Ctrl+C may tell it by its status, or (under Wine) end with 0.
  ended.interrupted = windows::breaksSeen() != breaks || status == STATUS_CONTROL_C_EXIT;
  if (!report_->file.empty()) ended.directory = takeReport(report_->file);
  return ended;
}

DefaultInterpreter defaultInterpreter() { return {"cmd.exe", "command interpreter"}; }

bool enterDirectory(const std::string& path) {
  return SetCurrentDirectoryW(windows::wideOf(path).c_str()) != 0;
}

std::optional<std::string> directoryAsNamed() {
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring directory(size, L'\0');
  DWORD length = GetCurrentDirectoryW(size, directory.data());
  if (length == 0 || length >= size) return std::nullopt;
  directory.resize(length);
  return windows::utf8Of(directory);
}

void removeShellFilesInHandler() {
  if (!handlerArmed) return;
  DeleteFileW(handlerFile);
  RemoveDirectoryW(handlerDirectory);
}

}  // namespace vx::host
