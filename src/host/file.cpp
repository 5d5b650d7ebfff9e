#include "host/file.h"

namespace vx::host {

File::File(File&& other) noexcept : handle_(other.handle_), name_(std::move(other.name_)) {
  other.handle_ = kNone;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (isOpen()) closeHandle(handle_);
    handle_ = other.handle_;
    name_ = std::move(other.name_);
    other.handle_ = kNone;
  }
  return *this;
}

File::~File() {
  if (isOpen()) closeHandle(handle_);
}

}  // namespace vx::host
