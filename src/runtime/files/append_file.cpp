#include "runtime/files/append_file.h"

#include <csignal>

#include "runtime/files/file_errors.h"
#include "runtime/files/file_format.h"
#include "runtime/files/file_lock.h"
#include "runtime/signals_ignored.h"
#include "state/errors.h"

namespace vx {

namespace {

constexpr std::uint64_t kEndScan = 128;

host::Outcome writeAt(host::File& file, std::string_view bytes, std::uint64_t offset) {
  // A write past the file-size limit raises SIGXFSZ, whose default action would end the program
  // before the file is taken back; ignored, the write fails with EFBIG and the roll-back runs.
  SignalsIgnored limitReported{SIGXFSZ};
  return file.writeAt(offset, bytes);
}

bool isLineEnd(char byte) { return byte == '\r' || byte == '\n'; }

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
  return std::unique_ptr<AppendFile>(
      new AppendFile(std::move(file), start, window.substr(stop), startsLine));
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
