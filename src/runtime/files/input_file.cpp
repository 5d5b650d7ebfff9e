/*
 * Serves a file's bytes through a refillable buffer: peek refills it once next_ has used it up,
 * and meeting the end of the data gives up the shared lock.
 */
#include "runtime/files/input_file.h"

#include "runtime/files/file_errors.h"
#include "runtime/files/file_format.h"
#include "runtime/files/file_lock.h"
#include "state/errors.h"

namespace vx {

InputFile::InputFile(host::File file, ReadLock lock) : file_(std::move(file)) {
  if (lock == ReadLock::UntilEnd) locked_ = lockWholeFile(file_, host::LockKind::Shared);
}

void InputFile::endOfDataMet() {
  if (!locked_) return;
  file_.unlock();
  locked_ = false;
}

void InputFile::moveTo(std::uint64_t offset) {
  position_ = offset;
  buffer_.clear();
  next_ = 0;
  fileEnded_ = false;
}

int InputFile::peek() {
  if (next_ == buffer_.size() && !fileEnded_) {
    buffer_.resize(kFileBufferSize);
    host::Result<std::size_t> got = file_.readAt(position_, buffer_.data(), buffer_.size());
    if (!got) {
      // The buffer was grown before the read, so its filler bytes would otherwise pass for data on
      // a later peek.
      buffer_.clear();
      next_ = 0;
      raiseError(transferErrorOf(got.problem().failure));
    }
    buffer_.resize(*got);
    position_ += *got;
    next_ = 0;
    // Only an empty read marks the end; a short one just leads to another.
    fileEnded_ = *got == 0;
  }
  if (next_ == buffer_.size() || buffer_[next_] == kEndOfFileMark) {
    endOfDataMet();
    return kEndOfData;
  }
  return static_cast<unsigned char>(buffer_[next_]);
}

}  // namespace vx
