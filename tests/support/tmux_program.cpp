/*
 * Runs the built program in a private tmux server and drives it by starting one tmux client per
 * action. Each client reaches the same server through a socket in the temporary home directory,
 * and what it prints is returned as text. Keys go in through send-keys; the screen comes back
 * through capture-pane, which waitFor polls until its condition holds. The destructor kills the
 * server before the members go, and with them the directory that holds the socket.
 */
#include "support/tmux_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace vx::testing {

namespace {

std::string hexOf(unsigned char byte) {
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", byte);
  return hex;
}

// Closes the quotes at each single quote, adds an escaped one and reopens them: it's becomes
// 'it'\''s', one word to the shell.
std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

TmuxProgram::TmuxProgram(const std::string& directory, int columns, std::string term)
    : socket_(home_.pathOf("tmux")) {
  // The program's environment from nothing, as under the pseudo-terminal.
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  // env -i drops every variable not listed here, so the tester's own settings do not reach the
  // program.
  std::string command = "cd " + shellQuoted(directory) +
                        " && exec env -i LANG=C.UTF-8 TERM=" + term + " PATH=" + shellQuoted(path) +
                        " HOME=" + shellQuoted(home_.path()) + " XDG_DATA_HOME=/dev/null " +
                        shellQuoted(VX_BINARY);
  tmux({"new-session", "-d", "-x", std::to_string(columns), "-y", "24", command});
  tmux({"set-option", "-g", "window-size", "manual"});
}

TmuxProgram::~TmuxProgram() { tmux({"kill-server"}); }

std::string TmuxProgram::tmux(const std::vector<std::string>& arguments) const {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<const char*> argv = {"tmux", "-S", socket_.c_str(), "-f", "/dev/null"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    execvp("tmux", const_cast<char* const*>(argv.data()));
    // Reached only when execvp fails; _exit skips the exit handlers and buffered output copied
    // from the test process.
    _exit(127);
  }
  // The parent's write end must be closed, or the read loop never sees end of file. Draining
  // precedes waitpid, since a client blocked on a full pipe would never exit.
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  waitpid(child, nullptr, 0);
  return text;
}

void TmuxProgram::type(std::string_view bytes) {
  std::vector<std::string> arguments = {"send-keys", "-H"};
  for (char byte : bytes) arguments.push_back(hexOf(static_cast<unsigned char>(byte)));
  tmux(arguments);
}

void TmuxProgram::resize(int columns) { tmux({"resize-window", "-x", std::to_string(columns)}); }

std::vector<std::string> TmuxProgram::rows() const {
  std::string text = tmux({"capture-pane", "-p"});
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(at, end - at);
    // For an all-blank row npos + 1 wraps to 0, so the whole row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
    at = end + 1;
  }
  return rows;
}

std::string TmuxProgram::text() const {
  std::string text;
  for (const std::string& row : rows()) text += row + "\n";
  return text;
}

bool TmuxProgram::waitFor(const std::function<bool(const std::vector<std::string>&)>& holds,
                          std::chrono::milliseconds limit) const {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!holds(rows())) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

}  // namespace vx::testing
