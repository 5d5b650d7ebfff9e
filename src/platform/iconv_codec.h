#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// An iconv conversion, closed when its last holder lets go; empty when iconv does not know one
// of the names.
using Codec = std::shared_ptr<void>;
Codec openCodec(const std::string& to, const std::string& from);

// All of `text` converted, or nothing when any of it does not convert (or there is no codec).
std::optional<std::string> convertWith(const Codec& codec, std::string_view text);

}  // namespace vx
