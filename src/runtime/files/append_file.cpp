#include "runtime/files/append_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "runtime/files/file_errors.h"
#include "runtime/files/file_format.h"
#include "runtime/files/file_lock.h"
#include "runtime/signals_ignored.h"
#include "state/errors.h"

namespace vx {

namespace {

constexpr off_t kEndScan = 128;
// Where the data before the write start ends in line feeds, the byte before them tells whether
// it ends a line for the reader; when it lies further back than this, a line end is written.
constexpr off_t kLineEndScan = 128;

bool readAt(int fd, std::string& out, off_t offset) {
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t got = ::pread(fd, out.data() + done, out.size() - done, offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  out.resize(done);
  return true;
}

bool writeAt(int fd, std::string_view bytes, off_t offset) {
  // A write past the file-size limit raises SIGXFSZ, whose default action would end the program
  // before the file is taken back; ignored, the write fails with EFBIG and the roll-back runs.
  SignalsIgnored limitReported{SIGXFSZ};
  while (!bytes.empty()) {
    ssize_t put = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
    offset += put;
  }
  return true;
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
// it is ever read. False with errno set where the file cannot be read.
bool holdsEndMark(int fd, off_t bytes, bool& found) {
  constexpr std::size_t kChunk = std::size_t{64} << 10;
  std::string chunk;
  found = false;
  for (off_t at = 0; at < bytes && !found; at += static_cast<off_t>(chunk.size())) {
    chunk.resize(static_cast<std::size_t>(std::min<off_t>(kChunk, bytes - at)));
    if (!readAt(fd, chunk, at)) return false;
    if (chunk.empty()) break;
    found = chunk.find(kEndOfFileMark) != std::string::npos;
  }
  return true;
}

}  // namespace

std::unique_ptr<AppendFile> AppendFile::open(int fd) {
  // A lock the file system cannot give is no reason to refuse the append.
  lockWholeFile(fd, LockKind::Exclusive);
  off_t size = ::lseek(fd, 0, SEEK_END);
  if (size < 0) size = 0;
  // Bytes before the scanned end too, to know whether the data before the start ends a line.
  off_t from = size > kEndScan + kLineEndScan ? size - kEndScan - kLineEndScan : 0;
  std::string window(static_cast<std::size_t>(size - from), '\0');
  bool hidden = false;
  if (!readAt(fd, window, from) || !holdsEndMark(fd, from, hidden)) {
    int error = errno;
    ::close(fd);
    raiseError(transferErrorOf(error));
  }
  std::size_t scanFrom = static_cast<std::size_t>(std::max<off_t>(size - kEndScan - from, 0));
  std::size_t stop = window.find(kEndOfFileMark, scanFrom);
  if (stop == std::string::npos) stop = window.size();
  off_t start = from + static_cast<off_t>(stop);
  hidden = hidden || window.find(kEndOfFileMark) < stop;
  bool startsLine = endsAField(std::string_view(window).substr(0, stop), from == 0);
  auto file =
      std::unique_ptr<AppendFile>(new AppendFile(fd, start, window.substr(stop), startsLine));
  file->hidden_ = hidden;
  file->afterLineFeed_ = stop > 0 && window[stop - 1] == '\n';
  return file;
}

AppendFile::AppendFile(int fd, off_t start, std::string oldTail, bool startsLine)
    : fd_(fd),
      start_(start),
      oldTail_(std::move(oldTail)),
      position_(start),
      startsLine_(startsLine) {}

AppendFile::~AppendFile() {
  if (fd_ < 0) return;
  if (!finish()) restore();
  ::close(fd_);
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
  if (pending_.size() >= kFileBufferSize && !writeOut()) fail(errno);
}

bool AppendFile::writeOut() {
  if (pending_.empty()) return true;
  touched_ = true;
  bool written = writeAt(fd_, pending_, position_);
  if (written) position_ += static_cast<off_t>(pending_.size());
  pending_.clear();
  return written;
}

bool AppendFile::finish() {
  if (!writeOut()) return false;
  if (position_ == start_) return true;
  off_t oldEnd = start_ + static_cast<off_t>(oldTail_.size());
  if (position_ < oldEnd && ::ftruncate(fd_, position_) != 0) return false;
  // A device or pipe has nothing to sync.
  return ::fsync(fd_) == 0 || errno == EINVAL || errno == EROFS;
}

void AppendFile::restore() {
  int error = errno;
  if (touched_) {
    SignalsIgnored limitReported{SIGXFSZ};
    writeAt(fd_, oldTail_, start_);
    if (::ftruncate(fd_, start_ + static_cast<off_t>(oldTail_.size())) == 0) ::fsync(fd_);
  }
  position_ = start_;
  pending_.clear();
  errno = error;
}

void AppendFile::fail(int error) {
  errno = error;
  restore();
  raiseError(transferErrorOf(error));
}

void AppendFile::close() {
  bool finished = finish();
  int error = errno;
  if (!finished) restore();
  ::close(fd_);
  fd_ = -1;
  if (!finished) raiseError(transferErrorOf(error));
}

}  // namespace vx
