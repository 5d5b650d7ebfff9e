#pragma once

#include <cstdint>
#include <string>

#include "runtime/files/field_reader.h"

namespace vx {

// A file open for input, read through a buffer. Owns its descriptor.
class InputFile : public ByteSource {
 public:
  explicit InputFile(int fd) : fd_(fd) {}
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  int peek() override;
  void advance() override {
    if (next_ < buffer_.size()) ++next_;
  }
  int descriptor() const { return fd_; }
  // Reading goes on from byte `offset` of the file.
  void moveTo(std::uint64_t offset);

 private:
  int fd_;
  std::string buffer_;
  std::size_t next_ = 0;
  bool fileEnded_ = false;
};

}  // namespace vx
