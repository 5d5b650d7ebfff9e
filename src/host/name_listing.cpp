/*
 * Compares a name with a prefix byte by byte; bytes outside ASCII must match exactly.
 */
#include "host/name_listing.h"

namespace vx::host {

namespace {

char folded(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

}  // namespace

bool nameBeginsWith(std::string_view name, std::string_view prefix, bool ignoreCase) {
  if (!ignoreCase) return name.starts_with(prefix);
  // Keeps name[i] in range below; an empty prefix matches every name.
  if (name.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (folded(name[i]) != folded(prefix[i])) return false;
  return true;
}

}  // namespace vx::host
