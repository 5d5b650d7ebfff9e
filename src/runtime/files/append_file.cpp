#include "runtime/files/append_file.h"

#include <algorithm>
#include <csignal>

#include "runtime/files/file_errors.h"
#include "runtime/files/file_format.h"
#include "runtime/files/file_lock.h"
#include "runtime/signals_ignored.h"
#include "state/errors.h"

namespace vx {

namespace {

constexpr std::uint64_t kEndScan = 128;
// Where the data before the write start ends in line feeds, the byte before them tells whether
// it ends a line for the reader; when it lies further back than this, a line end is written.
constexpr std::uint64_t kLineEndScan = 128;

host::Outcome writeAt(host::File& file, std::string_view bytes, std::uint64_t offset) {
  // A write past the file-size limit raises SIGXFSZ, whose default action would end the program
  // before the file is taken back; ignored, the write fails with EFBIG and the roll-back runs.
  SignalsIgnored limitReported{SIGXFSZ};
  return file.writeAt(offset, bytes);
}

bool isLineEnd(char byte) { return byte == '\r' || byte == '\n'; }

// Whether a field read after `before` starts afresh: the reader drops a line feed inside a field
// and ends one at a carriage return, so a line ended by a line feed alone (what `echo k,v >>`
// leaves) runs on into whatever follows. `atFileStart`: nothing comes before `before`.
bool endsAField(std::string_view before, bool atFileStart) {
  std::size_t last = before.find_last_not_of('\n');
  return last == std::string_view::npos ? atFileStart : before[last] == '\r';
}

// Whether the first `bytes` of the file hold a Ctrl+Z: the reader stops there, so nothing after
// it is ever read.
host::Result<bool> holdsEndMark(const host::File& file, std::uint64_t bytes) {
  constexpr std::size_t kChunk = std::size_t{64} << 10;
  std::string chunk(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, bytes)), '\0');
  for (std::uint64_t at = 0; at < bytes;) {
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, bytes - at));
    host::Result<std::size_t> got = file.readAt(at, chunk.data(), wanted);
    if (!got) return got.problem();
    if (*got == 0) break;
    if (std::string_view(chunk.data(), *got).find(kEndOfFileMark) != std::string_view::npos)
      return true;
    at += *got;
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
  std::string window(static_cast<std::size_t>(size - from), '\0');
  host::Result<std::size_t> got = file.readAt(from, window.data(), window.size());
  if (!got) raiseError(transferErrorOf(got.problem().failure));
  window.resize(*got);
  host::Result<bool> hiddenBefore = holdsEndMark(file, from);
  if (!hiddenBefore) raiseError(transferErrorOf(hiddenBefore.problem().failure));
  std::size_t scanFrom = std::min(
      static_cast<std::size_t>(size > kEndScan ? size - kEndScan - from : 0), window.size());
  std::size_t stop = window.find(kEndOfFileMark, scanFrom);
  if (stop == std::string::npos) stop = window.size();
  std::uint64_t start = from + stop;
  bool startsLine = endsAField(std::string_view(window).substr(0, stop), from == 0);
  auto append = std::unique_ptr<AppendFile>(
      new AppendFile(std::move(file), start, window.substr(stop), startsLine));
  append->hidden_ = *hiddenBefore || window.find(kEndOfFileMark) < stop;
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
  host::Outcome problem = writeAt(file_, pending_, position_);
  if (!problem) position_ += pending_.size();
  pending_.clear();
  return problem;
}

host::Outcome AppendFile::finish() {
  if (host::Outcome problem = writeOut()) return problem;
  if (position_ == start_) return std::nullopt;
  std::uint64_t oldEnd = start_ + oldTail_.size();
  if (position_ < oldEnd)
    if (host::Outcome problem = file_.resize(position_)) return problem;
  return file_.sync();
}

void AppendFile::restore() {
  if (touched_) {
    writeAt(file_, oldTail_, start_);
    SignalsIgnored limitReported{SIGXFSZ};
    if (!file_.resize(start_ + oldTail_.size())) file_.sync();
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
