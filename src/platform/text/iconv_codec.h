#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vx {

// An iconv conversion, closed when its last holder lets go; empty when iconv does not know one
// of the names.
using Codec = std::shared_ptr<void>;
Codec openCodec(const std::string& to, const std::string& from);

// A conversion opened when it is first used, so a run that never converts that way never opens
// it (opening one costs more than most conversions).
class LazyCodec {
 public:
  LazyCodec() = default;
  LazyCodec(std::string to, std::string from) : to_(std::move(to)), from_(std::move(from)) {}
  const Codec& get() const {
    if (!opened_) codec_ = openCodec(to_, from_);
    opened_ = true;
    return codec_;
  }

 private:
  std::string to_, from_;
  mutable Codec codec_;
  mutable bool opened_ = false;
};

// All of `text` converted, or nothing when any of it does not convert (or there is no codec).
std::optional<std::string> convertWith(const Codec& codec, std::string_view text);

}  // namespace vx
