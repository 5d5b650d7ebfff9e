#include "runtime/files/append_file.h"

#include <algorithm>

#include "runtime/files/file_access.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_format.h"
#include "runtime/files/file_lock.h"
#include "state/errors.h"

namespace vx {

namespace {

constexpr std::uint64_t kEndScan = 128;
// Where the data before the write start ends in line feeds, the byte before them tells whether
// it ends a line for the reader; when it lies further back than this, a line end is written.
constexpr std::uint64_t kLineEndScan = 128;

bool isLineEnd(char byte) { return byte == '\r' || byte == '\n'; }

// Where the run of Ctrl+Z that ends just before `at` begins.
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

// Whether a field read after `before` starts afresh: the reader drops a line feed inside a field
// and ends one at a carriage return, so a line ended by a line feed alone (what `echo k,v >>`
// leaves) runs on into whatever follows. `atFileStart`: nothing comes before `before`.
bool endsAField(std::string_view before, bool atFileStart) {
  std::size_t last = before.find_last_not_of('\n');
  return last == std::string_view::npos ? atFileStart : before[last] == '\r';
}

// Whether the first `bytes` of the file hold a Ctrl+Z: the reader stops there, so nothing after
// it is ever read.
bool holdsEndMark(const host::File& file, std::uint64_t bytes) {
  constexpr std::size_t kChunk = std::size_t{64} << 10;
  std::string chunk(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, bytes)), '\0');
  for (std::uint64_t at = 0; at < bytes;) {
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, bytes - at));
    std::size_t got = readAt(file, at, chunk.data(), wanted);
    if (got == 0) break;
    if (std::string_view(chunk.data(), got).find(kEndOfFileMark) != std::string_view::npos)
      return true;
    at += got;
  }
  return false;
}

}  // namespace

std::unique_ptr<AppendFile> AppendFile::open(host::File file) {
  // A lock the file system cannot give is no reason to refuse the append.
  lockWholeFile(file, host::LockKind::Exclusive);
  host::Result<host::FileStatus> status = file.status();
  std::uint64_t size = status ? status->stamp.size : 0;
  // Bytes before the scanned end too, to know whether the data before the start ends a line.
  std::uint64_t from = size > kEndScan + kLineEndScan ? size - kEndScan - kLineEndScan : 0;
  std::string window = readBytes(file, from, static_cast<std::size_t>(size - from));
  std::size_t scanFrom = std::min(
      static_cast<std::size_t>(size > kEndScan ? size - kEndScan - from : 0), window.size());
  std::size_t stop = window.find(kEndOfFileMark, scanFrom);
  if (stop == std::string::npos) stop = window.size();
  // A run of Ctrl+Z that reaches the scanned bytes is one end mark however far back it begins
  // (a file that could not be cut back ends so, see cutBack): the write starts at its first.
  if (stop < window.size()) {
    while (stop > 0 && window[stop - 1] == kEndOfFileMark) --stop;
    if (stop == 0 && from > 0) {
      std::uint64_t first = startOfMarks(file, from);
      std::uint64_t earlier = first > kLineEndScan ? first - kLineEndScan : 0;
      std::string before = readBytes(file, earlier, static_cast<std::size_t>(from - earlier));
      if (before.size() == from - earlier) {
        window = before + window;
        stop = static_cast<std::size_t>(first - earlier);
        from = earlier;
      }
    }
  }
  bool hiddenBefore = holdsEndMark(file, from);
  std::uint64_t start = from + stop;
  bool startsLine = endsAField(std::string_view(window).substr(0, stop), from == 0);
  auto append = std::unique_ptr<AppendFile>(
      new AppendFile(std::move(file), start, window.substr(stop), startsLine));
  append->hidden_ = hiddenBefore || window.find(kEndOfFileMark) < stop;
  append->afterLineFeed_ = stop > 0 && window[stop - 1] == '\n';
  return append;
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

void AppendFile::startLine() {
  if (startsLine_) return;
  // The reader drops a carriage return right after a line feed: the next one ends the line.
  write(afterLineFeed_ ? "\r\r\n" : "\r\n");
}

void AppendFile::write(std::string_view bytes) {
  for (char byte : bytes) {
    if (byte == '\r')
      column_ = 0;
    else if (static_cast<unsigned char>(byte) >= 0x20)
      ++column_;
  }
  if (!bytes.empty()) {
    startsLine_ = isLineEnd(bytes.back());
    afterLineFeed_ = bytes.back() == '\n';
  }
  pending_ += bytes;
  if (pending_.size() >= kFileBufferSize)
    if (host::Outcome problem = writeOut()) fail(*problem);
}

host::Outcome AppendFile::writeOut() {
  if (pending_.empty()) return std::nullopt;
  touched_ = true;
  host::WritesPastTheSizeLimitFail limitReported;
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
    host::WritesPastTheSizeLimitFail limitReported;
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
