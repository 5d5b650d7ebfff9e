#include "platform/terminal/line_history.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "host/file.h"
#include "host/file_system.h"
#include "runtime/notices.h"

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

// The file, locked, that the name holds now: a run that cut the file back while this one waited
// for the lock put a new file in the old one's place. A file system without locks leaves the
// file unlocked: a line is one write all the same.
host::Result<host::File> openLocked(const std::string& path) {
  host::OpenRules rules;
  rules.access = host::OpenRules::Access::ReadWrite;
  rules.createMissing = true;
  rules.userAlone = true;
  rules.appendOnly = true;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    host::Result<host::File> file = host::File::open(path, rules);
    if (!file) return file;
    file->lock(host::LockKind::Exclusive);
    host::Result<host::FileStatus> opened = file->status();
    host::Result<host::FileStatus> named = host::statusOf(path);
    if (opened && named && opened->stamp.sameFile(named->stamp)) return file;
  }
  return host::Problem{host::Failure::Other, std::strerror(EAGAIN)};
}

std::string cannotKeep(const std::string& path, const host::Problem& problem) {
  return "vx-dos: cannot keep the history in " + path + ": " + problem.reason;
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
  host::Outcome made = host::makePrivateDirectoriesAbove(path_);
  host::Result<host::File> file = made ? host::Result<host::File>(*made) : openLocked(path_);
  host::Result<std::string> text = file ? file->readAll() : file.problem();
  if (!text) {
    problem_ = cannotKeep(path_, text.problem());
    return;
  }
  std::vector<std::string_view> held = linesOf(*text);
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
  host::Result<host::File> file = openLocked(path_);
  host::Result<std::string> held = file ? file->readAll() : file.problem();
  std::vector<std::string_view> lines = held ? linesOf(*held) : std::vector<std::string_view>();
  // Another run may have kept the same line a moment ago.
  if (held && !lines.empty() && lines.back() == text) return;
  host::Outcome problem = held ? std::nullopt : host::Outcome(held.problem());
  std::string record;
  if (!problem) {
    record = (held->empty() || held->back() == '\n' ? "" : "\n") + text + "\n";
    problem = file->write(record);
    if (problem) file->resize(held->size());
  }
  if (problem) {
    problem_ = cannotKeep(path_, *problem);
    notify(problem_);
  } else if (lines.size() + 1 > kKept + kSlack) {
    keepNewestInFile(*held + record);
  }
}

// Written beside the file and put in its place, so the file is whole at every moment; when that
// fails it keeps all its lines.
void LineHistory::keepNewestInFile(const std::string& held) {
  std::vector<std::string_view> lines = linesOf(held);
  std::string kept;
  for (std::size_t i = lines.size() - kKept; i < lines.size(); ++i)
    kept.append(lines[i]).push_back('\n');
  host::Result<host::File> file = host::File::createNew(path_ + ".");
  if (!file) return;
  bool written = !file->write(kept) && !file->sync();
  if (!written || host::replaceByRename(file->name(), path_)) host::remove(file->name());
}

}  // namespace vx
