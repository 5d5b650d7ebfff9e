/*
 * Starts the built program in a child process, either run to its end on an input file or kept live
 * on a pipe. Output goes to files in a temporary directory, so the program cannot block on a full
 * pipe and the parent can read what is there at any time. A live program's pid_ becomes -1 once
 * its end has been collected, which tells the destructor that nothing is left to kill.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace vx::testing {

void execBuiltProgram(const std::string& directory, const std::vector<std::string>& arguments,
                      char* const* environment) {
  // _exit leaves the buffers and exit handlers copied from the parent alone. Status 126 means the
  // directory could not be entered, 127 that the program could not be started.
  if (chdir(directory.c_str()) != 0) _exit(126);
  std::vector<char*> argv{const_cast<char*>(VX_BINARY)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execve(VX_BINARY, argv.data(), environment);
  _exit(127);
}

ProgramResult runProgram(const std::string& directory, const std::string& input,
                         const std::vector<std::string>& arguments,
                         const std::function<void()>& inChild) {
  TempDirectory io;
  io.write("in", input);
  pid_t child = fork();
  if (child == 0) {
    int in = open((io.path() + "/in").c_str(), O_RDONLY);
    int out = open((io.path() + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open((io.path() + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Runs after the redirection, so whatever it prints lands in the captured files.
    if (inChild) inChild();
    execBuiltProgram(directory, arguments, environ);
  }
  int status = 0;
  rusage usage{};
  // wait4 also reports the resource use of this child, which supplies the peak memory.
  wait4(child, &status, 0, &usage);
  return {io.read("out"), io.read("err"), WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          usage.ru_maxrss};
}

LiveProgram::LiveProgram(const std::string& directory, const std::vector<std::string>& arguments) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("no pipe");
  pid_ = fork();
  if (pid_ == 0) {
    int out = open((io_.path() + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fds[0], 0);
    dup2(out, 1);
    dup2(out, 2);
    // If the child kept its copy of the write end, endInput() would not bring it an end of file.
    close(fds[1]);
    execBuiltProgram(directory, arguments, environ);
  }
  close(fds[0]);
  input_ = fds[1];
}

LiveProgram::~LiveProgram() {
  if (input_ >= 0) close(input_);
  if (pid_ > 0) {
    // SIGKILL cannot be caught or ignored, so the wait that follows does not depend on the
    // program's cooperation.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void LiveProgram::type(const std::string& bytes) const {
  if (::write(input_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("the program took no input");
}

void LiveProgram::endInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

bool LiveProgram::waitUntilWaiting() const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    int unread = 0;
    // Sleep counts only once the pipe is empty; with bytes unread, the program may merely be
    // pausing before it reads them. After endInput() the pipe can no longer be asked, and sleep
    // alone decides.
    if (input_ < 0 || (ioctl(input_, FIONREAD, &unread) == 0 && unread == 0)) {
      std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
      std::string line;
      std::getline(stat, line);
      // The name in parentheses may itself contain a parenthesis, so the last one marks where the
      // state letter follows.
      auto close = line.rfind(')');
      if (close != std::string::npos && line.compare(close, 3, ") S") == 0) return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool LiveProgram::waitForOutput(const std::string& text) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (output().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void LiveProgram::signal(int number) const { kill(pid_, number); }

int LiveProgram::finish() {
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // A program ended by SIGTERM (15) gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::optional<int> LiveProgram::finishWithin(std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    // With WNOHANG the result is 0 while the program runs, so a match means it has ended and been
    // collected.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string LiveProgram::output() const { return io_.read("out"); }

}  // namespace vx::testing
