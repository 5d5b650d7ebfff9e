#include "platform/terminal/line_history.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "runtime/files/file_access.h"
#include "runtime/files/file_modes.h"

namespace vx {

namespace {

// The file is cut back to the newest lines once this many more have come, not at every line.
constexpr std::size_t kSlack = 100;
// Runs that rewrite the file one after another while this one waits for it.
constexpr int kOpenAttempts = 10;

// The last line's end, when it has one, ends it; it starts no line.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// A file system without locks leaves the file unlocked: a line is one write all the same.
void lockForWriting(int fd) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

// The file, locked, that the name holds now: a run that cut the file back while this one waited
// for the lock put a new file in the old one's place.
int openLocked(const std::string& path) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    lockForWriting(fd);
    struct stat opened, named;
    if (::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
      return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

}  // namespace

LineHistory::LineHistory(std::string path, const Charset& charset)
    : path_(std::move(path)), utf8_(*Charset::open("UTF-8", charset.foreignCharacters())) {
  read();
}

void LineHistory::read() {
  if (path_.empty()) {
    problem_ = "vx-dos: no home directory to keep the history in";
    return;
  }
  // The history is the user's alone: the directories made for it are theirs only.
  int fd = makePrivateDirectoriesAbove(path_) ? openLocked(path_) : -1;
  std::string text;
  if (fd < 0 || !readWholeFile(fd, text)) {
    problem_ = "vx-dos: cannot keep the history in " + path_ + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return;
  }
  ::close(fd);
  std::vector<std::string_view> held = linesOf(text);
  std::size_t first = held.size() > kKept ? held.size() - kKept : 0;
  for (std::size_t i = first; i < held.size(); ++i) {
    int refused = 0;
    Big5Text line = utf8_.toBig5(held[i], &refused);
    if (!line.empty() && refused == 0) lines_.push_back(std::move(line));
  }
}

void LineHistory::add(const Big5Text& line) {
  if (line.empty() || (!lines_.empty() && lines_.back() == line)) return;
  lines_.push_back(line);
  if (lines_.size() > kKept) lines_.erase(lines_.begin());
  if (!problem_.empty()) return;
  if (auto text = utf8_.textFromBig5(line.bytes())) append(*text);
}

// A line that cannot be written whole is taken back, so the file never holds half of one.
void LineHistory::append(const std::string& text) {
  int fd = openLocked(path_);
  std::string held;
  bool kept = fd >= 0 && readWholeFile(fd, held);
  std::vector<std::string_view> lines = linesOf(held);
  // Another run may have kept the same line a moment ago.
  if (kept && !lines.empty() && lines.back() == text) {
    ::close(fd);
    return;
  }
  std::string record = (held.empty() || held.back() == '\n' ? "" : "\n") + text + "\n";
  if (kept && !writeWholly(fd, record)) {
    int error = errno;
    [[maybe_unused]] int truncated = ::ftruncate(fd, static_cast<off_t>(held.size()));
    errno = error;
    kept = false;
  }
  if (!kept) {
    problem_ = "vx-dos: cannot keep the history in " + path_ + ": " + std::strerror(errno);
    std::fprintf(stderr, "%s\n", problem_.c_str());
  } else if (lines.size() + 1 > kKept + kSlack) {
    keepNewestInFile(held + record);
  }
  if (fd >= 0) ::close(fd);
}

// Written beside the file and put in its place, so the file is whole at every moment; when that
// fails it keeps all its lines.
void LineHistory::keepNewestInFile(const std::string& held) {
  std::vector<std::string_view> lines = linesOf(held);
  std::string kept;
  for (std::size_t i = lines.size() - kKept; i < lines.size(); ++i)
    kept.append(lines[i]).push_back('\n');
  std::string temporary = path_ + ".XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return;
  bool written = writeWholly(fd, kept) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temporary.c_str(), path_.c_str()) != 0) ::unlink(temporary.c_str());
}

}  // namespace vx
