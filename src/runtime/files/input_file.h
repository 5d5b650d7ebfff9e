#pragma once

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

 private:
  int fd_;
  std::string buffer_;
  std::size_t next_ = 0;
  bool fileEnded_ = false;
};

}  // namespace vx
