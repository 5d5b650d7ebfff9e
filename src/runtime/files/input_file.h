#pragma once

#include <cstdint>
#include <string>

#include "host/file.h"
#include "runtime/files/field_reader.h"

namespace vx {

// How an input channel shares its file with runs that append to it.
enum class ReadLock {
  None,
  // A shared lock from the open until the end of the data is met: an append in progress, which
  // holds the exclusive lock, is never read half written, and a channel left open at its end
  // keeps no other run from appending.
  UntilEnd,
};

// A file open for input, read through a buffer.
class InputFile : public ByteSource {
 public:
  InputFile(host::File file, ReadLock lock);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  int peek() override;
  void advance() override {
    if (next_ < buffer_.size()) ++next_;
  }
  const host::File& file() const { return file_; }
  // Reading goes on from byte `offset` of the file.
  void moveTo(std::uint64_t offset);

 private:
  void endOfDataMet();
  host::File file_;
  std::uint64_t position_ = 0;  // where the next read starts
  std::string buffer_;
  std::size_t next_ = 0;
  bool fileEnded_ = false;
  bool locked_ = false;
};

}  // namespace vx
