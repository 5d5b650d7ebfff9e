#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/files/field_reader.h"
#include "runtime/files/file_format.h"

namespace vx::testing {

// The bytes of a file as a channel reads them, without the file: the data ends at its end or at
// the first Ctrl+Z.
class BytesSource : public ByteSource {
 public:
  explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
  int peek() override {
    if (next_ == bytes_.size() || bytes_[next_] == kEndOfFileMark) return kEndOfData;
    return static_cast<unsigned char>(bytes_[next_]);
  }
  void advance() override {
    if (next_ < bytes_.size()) ++next_;
  }
  std::size_t consumed() const { return next_; }

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
};

}  // namespace vx::testing
