#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vx::host {

// A conversion between two charsets the system knows (iconv's names), closed when its last holder
// lets go; empty when the system does not know one of the names.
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

// What a conversion of the start of a text gave.
struct ConvertedStart {
  std::string out;
  std::size_t taken = 0;  // the bytes of the text it converted
  bool stopped = false;   // by a byte that forms no character, or by the end of the room
  bool cutOff = false;    // by a character the end of the text cuts off
};
// As much of `text` as converts into `room` bytes, from a fresh start of the conversion.
ConvertedStart convertStart(const Codec& codec, std::string_view text, std::size_t room);

// The charset of the locale the program runs in, as the system names it.
std::string localeCodeset();

}  // namespace vx::host
