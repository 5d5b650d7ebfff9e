#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/files/field_reader.h"
#include "state/errors.h"

namespace {

class BytesSource : public vx::ByteSource {
 public:
  explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
  int peek() override {
    if (next_ == bytes_.size() || bytes_[next_] == 0x1A) return kEndOfData;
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

}  // namespace

// Reading a file field by field always moves on, and no field is longer than the file: the only
// error is the end of the data.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BytesSource in(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    while (in.peek() != vx::ByteSource::kEndOfData) {
      std::size_t before = in.consumed();
      if (vx::readFileField(in).size() > size) __builtin_trap();
      if (in.consumed() == before) __builtin_trap();
    }
  } catch (const vx::RunError& error) {
    if (error.code != vx::ErrorCode::InputPastEnd) __builtin_trap();
  }
  return 0;
}
