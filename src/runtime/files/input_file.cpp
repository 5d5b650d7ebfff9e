/*
 * Hands out a file's bytes one at a time from a buffer that is refilled once used up. The shared
 * lock, if held, is released when peek first meets the end of the data, and moving back does not
 * take it again.
 */
#include "runtime/files/input_file.h"

#include <unistd.h>

#include <cerrno>

#include "runtime/files/file_errors.h"
#include "runtime/files/file_format.h"
#include "runtime/files/file_lock.h"
#include "state/errors.h"

namespace vx {

InputFile::InputFile(int fd, ReadLock lock) : fd_(fd) {
  if (lock == ReadLock::UntilEnd) locked_ = lockWholeFile(fd, LockKind::Shared);
}

InputFile::~InputFile() { ::close(fd_); }

void InputFile::endOfDataMet() {
  if (!locked_) return;
  unlockWholeFile(fd_);
  locked_ = false;
}

void InputFile::moveTo(std::uint64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) raiseError(transferErrorOf(errno));
  // The buffered bytes belong to the old place, and the new one may have data even after an end
  // was met.
  buffer_.clear();
  next_ = 0;
  fileEnded_ = false;
}

int InputFile::peek() {
  if (next_ == buffer_.size() && !fileEnded_) {
    buffer_.resize(kFileBufferSize);
    ssize_t got;
    do got = ::read(fd_, buffer_.data(), buffer_.size());
    while (got < 0 && errno == EINTR);
    if (got < 0) {
      buffer_.clear();
      next_ = 0;
      raiseError(transferErrorOf(errno));
    }
    buffer_.resize(static_cast<std::size_t>(got));
    next_ = 0;
    fileEnded_ = got == 0;
  }
  // The mark is not stepped over here, so peeking again gives the same end.
  if (next_ == buffer_.size() || buffer_[next_] == kEndOfFileMark) {
    endOfDataMet();
    return kEndOfData;
  }
  // Unsigned, so that byte 0xFF gives 255 and not -1, which is kEndOfData.
  return static_cast<unsigned char>(buffer_[next_]);
}

}  // namespace vx
