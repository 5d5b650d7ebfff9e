#include "runtime/files/append_file.h"

#include "runtime/files/file_errors.h"
#include "runtime/files/file_format.h"
#include "runtime/files/file_lock.h"
#include "state/errors.h"

namespace vx {

namespace {

constexpr std::uint64_t kEndScan = 128;

bool isLineEnd(char byte) { return byte == '\r' || byte == '\n'; }

// Where the run of Ctrl+Z that holds the byte at `at` begins: a run left where a mapped file
// could not be cut back (see cutBack) is one end mark, however far back it begins.
std::uint64_t startOfMarks(const host::File& file, std::uint64_t at) {
  char before[kEndScan];
  while (at > 0) {
    std::uint64_t from = at > kEndScan ? at - kEndScan : 0;
    host::Result<std::size_t> got = file.readAt(from, before, static_cast<std::size_t>(at - from));
    if (!got || *got != at - from) return at;
    std::size_t marks = 0;
    while (marks < *got && before[*got - 1 - marks] == kEndOfFileMark) ++marks;
    at -= marks;
    if (marks < *got) return at;
  }
  return at;
}

}  // namespace

std::unique_ptr<AppendFile> AppendFile::open(host::File file) {
  // A lock the file system cannot give is no reason to refuse the append.
  lockWholeFile(file, host::LockKind::Exclusive);
  host::Result<host::FileStatus> status = file.status();
  std::uint64_t size = status ? status->stamp.size : 0;
  // One byte more than the scanned end, to know whether the data before the start ends a line.
  std::uint64_t from = size > kEndScan ? size - kEndScan - 1 : 0;
  std::string window(static_cast<std::size_t>(size - from), '\0');
  host::Result<std::size_t> got = file.readAt(from, window.data(), window.size());
  if (!got) raiseError(transferErrorOf(got.problem().failure));
  window.resize(*got);
  std::size_t scanFrom = size > kEndScan ? 1 : 0;
  std::size_t stop = window.find(kEndOfFileMark, scanFrom);
  if (stop == std::string::npos) stop = window.size();
  std::uint64_t start = from + stop;
  bool startsLine = stop == 0 || isLineEnd(window[stop - 1]);
  std::string oldTail = window.substr(stop);
  if (scanFrom == 1 && stop == scanFrom && window[0] == kEndOfFileMark) {
    start = startOfMarks(file, from);
    char previous = 0;
    if (start > 0) file.readAt(start - 1, &previous, 1);
    startsLine = start == 0 || isLineEnd(previous);
    oldTail = std::string(static_cast<std::size_t>(from - start), kEndOfFileMark) + window;
  }
  return std::unique_ptr<AppendFile>(
      new AppendFile(std::move(file), start, std::move(oldTail), startsLine));
}

AppendFile::AppendFile(host::File file, std::uint64_t start, std::string oldTail, bool startsLine)
    : file_(std::move(file)),
      start_(start),
      oldTail_(std::move(oldTail)),
      position_(start),
      startsLine_(startsLine) {}

AppendFile::~AppendFile() {
  if (!file_.isOpen()) return;
  if (finish()) restore();
}

void AppendFile::write(std::string_view bytes) {
  for (char byte : bytes) {
    if (byte == '\r')
      column_ = 0;
    else if (static_cast<unsigned char>(byte) >= 0x20)
      ++column_;
  }
  if (!bytes.empty()) startsLine_ = isLineEnd(bytes.back());
  pending_ += bytes;
  if (pending_.size() >= kFileBufferSize)
    if (host::Outcome problem = writeOut()) fail(*problem);
}

host::Outcome AppendFile::writeOut() {
  if (pending_.empty()) return std::nullopt;
  touched_ = true;
  host::Outcome problem = file_.writeAt(position_, pending_);
  if (!problem) position_ += pending_.size();
  pending_.clear();
  return problem;
}

host::Outcome AppendFile::finish() {
  if (host::Outcome problem = writeOut()) return problem;
  if (position_ == start_) return std::nullopt;
  std::uint64_t oldEnd = start_ + oldTail_.size();
  if (position_ < oldEnd)
    if (host::Outcome problem = cutBack(position_)) return problem;
  return file_.sync();
}

host::Outcome AppendFile::cutBack(std::uint64_t end) {
  host::Outcome problem = file_.resize(end);
  if (!problem || problem->failure != host::Failure::InUse) return problem;
  // A file that a run maps cannot be cut on every system (Windows): Ctrl+Z from the end on hides
  // the rest from every reader, and the next append writes from the first of them.
  host::Result<host::FileStatus> status = file_.status();
  if (!status) return status.problem();
  if (status->stamp.size <= end) return std::nullopt;
  return file_.writeAt(end, std::string(status->stamp.size - end, kEndOfFileMark));
}

void AppendFile::restore() {
  if (touched_) {
    file_.writeAt(start_, oldTail_);
    if (!cutBack(start_ + oldTail_.size())) file_.sync();
  }
  position_ = start_;
  pending_.clear();
}

void AppendFile::fail(const host::Problem& problem) {
  restore();
  raiseError(transferErrorOf(problem.failure));
}

void AppendFile::close() {
  host::Outcome problem = finish();
  if (problem) restore();
  file_ = host::File();
  if (problem) raiseError(transferErrorOf(problem->failure));
}

}  // namespace vx
