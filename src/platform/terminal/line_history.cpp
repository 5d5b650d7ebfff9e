#include "platform/terminal/line_history.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "host/file.h"
#include "host/file_system.h"
#include "platform/setup/own_files.h"
#include "runtime/screen/terminal.h"

namespace vx {

namespace {

// The file is cut back to the newest lines once this many more have come, not at every line.
constexpr std::size_t kSlack = 100;
// Runs that rewrite the file one after another while this one waits for it.
constexpr int kOpenAttempts = 10;
// The most of the file a run reads: its newest bytes. The lines it keeps (a line's 255 Big5
// bytes are at most 510 bytes of UTF-8) take about half of it.
constexpr std::uint64_t kReadBound = std::uint64_t{1} << 20;
// The files a cut-back is written to are named as the history and a dot and six characters.
constexpr std::size_t kCutBackSuffix = 7;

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

struct LockedFile {
  host::File file;
  bool locked = false;  // false on a file system without locks
};

// The file, locked, that the name holds now: a run that cut the file back while this one waited
// for the lock put a new file in the old one's place. A file system without locks leaves the
// file unlocked: a line is one write all the same.
host::Result<LockedFile> openLocked(const std::string& path) {
  host::OpenRules rules;
  rules.access = host::OpenRules::Access::ReadWrite;
  rules.createMissing = true;
  rules.userAlone = true;
  rules.appendOnly = true;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    host::Result<host::File> file = openOwnFile(path, rules);
    if (!file) return file.problem();
    bool locked = !file->lock(host::LockKind::Exclusive);
    host::Result<host::FileStatus> opened = file->status();
    host::Result<host::FileStatus> named = host::statusOf(path, nullptr, host::Links::Refuse);
    if (opened && named && opened->stamp.sameFile(named->stamp))
      return LockedFile{std::move(*file), locked};
  }
  return host::Problem{host::Failure::Other, std::strerror(EAGAIN)};
}

// The newest bytes of the file, from a line's start: a file grown past the bound loses its
// oldest lines, not its use.
host::Result<std::string> readNewest(const host::File& file) {
  host::Result<host::FileStatus> status = file.status();
  if (!status) return status.problem();
  std::uint64_t size = status->stamp.size;
  std::uint64_t from = size > kReadBound ? size - kReadBound : 0;
  std::string bytes(static_cast<std::size_t>(size - from), '\0');
  host::Result<std::size_t> got = file.readAt(from, bytes.data(), bytes.size());
  if (!got) return got.problem();
  bytes.resize(*got);
  if (from > 0)
    bytes.erase(0, bytes.find('\n') == std::string::npos ? bytes.size() : bytes.find('\n') + 1);
  return bytes;
}

std::string cannotKeep(const std::string& path, const host::Problem& problem) {
  if (problem.failure == host::Failure::Unsafe)
    return "vx-dos: not using the history: " + problem.reason;
  return "vx-dos: cannot keep the history in " + path + ": " + problem.reason;
}

// Removes the cut-backs that runs killed while writing them left beside the file. A run writes
// one only while it holds the file's lock, so while this run holds it, every one is a leftover.
void removeLeftCutBacks(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
  host::Result<std::vector<std::string>> names = host::entriesOf(directory);
  if (!names) return;
  for (const std::string& name : *names) {
    if (name.size() != stem.size() + kCutBackSuffix - 1 || !name.starts_with(stem)) continue;
    std::string leftover = directory + "/" + name;
    host::Result<host::FileStatus> status = host::statusOf(leftover, nullptr, host::Links::Refuse);
    if (status && status->kind == host::FileKind::Regular && status->ownedByUser)
      host::remove(leftover);
  }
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
  host::Result<LockedFile> file = made ? host::Result<LockedFile>(*made) : openLocked(path_);
  host::Result<std::string> text = file ? readNewest(file->file) : file.problem();
  if (!text) {
    problem_ = cannotKeep(path_, text.problem());
    return;
  }
  if (file->locked) removeLeftCutBacks(path_);
  std::vector<std::string_view> held = linesOf(*text);
  std::size_t first = held.size() > kKept ? held.size() - kKept : 0;
  for (std::size_t i = first; i < held.size(); ++i) {
    int refused = 0;
    Big5Text line = utf8_.toBig5(held[i], &refused);
    // A line the editor could not hold is not offered again: recalled, it would run whole.
    if (!line.empty() && refused == 0 && line.size() <= kTypedLineLimit)
      lines_.push_back(std::move(line));
  }
}

std::optional<std::string> LineHistory::add(const Big5Text& line) {
  if (line.empty() || (!lines_.empty() && lines_.back() == line)) return std::nullopt;
  lines_.push_back(line);
  if (lines_.size() > kKept) lines_.erase(lines_.begin());
  if (!problem_.empty()) return std::nullopt;
  std::optional<std::string> text = utf8_.textFromBig5(line.bytes());
  if (!text) return std::nullopt;
  append(*text);
  if (problem_.empty()) return std::nullopt;
  return problem_;
}

// A line that cannot be written whole is taken back, so the file never holds half of one.
void LineHistory::append(const std::string& text) {
  host::Result<LockedFile> locked = openLocked(path_);
  host::Result<std::string> held = locked ? readNewest(locked->file) : locked.problem();
  std::vector<std::string_view> lines = held ? linesOf(*held) : std::vector<std::string_view>();
  // Another run may have kept the same line a moment ago.
  if (held && !lines.empty() && lines.back() == text) return;
  host::Outcome problem = held ? std::nullopt : host::Outcome(held.problem());
  std::string record;
  if (!problem) {
    host::File& file = locked->file;
    host::Result<host::FileStatus> before = file.status();
    record = (held->empty() || held->back() == '\n' ? "" : "\n") + text + "\n";
    host::WritesPastTheSizeLimitFail limitReported;
    problem = file.write(record);
    if (problem && before) file.resize(before->stamp.size);
  }
  if (problem)
    problem_ = cannotKeep(path_, *problem);
  else if (lines.size() + 1 > kKept + kSlack)
    keepNewestInFile(*held + record);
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
  host::WritesPastTheSizeLimitFail limitReported;
  bool written = !file->write(kept) && !file->sync();
  if (!written || host::replaceByRename(file->name(), path_)) host::remove(file->name());
}

}  // namespace vx
