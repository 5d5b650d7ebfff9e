/*
 * Converts text between charsets through iconv. The holders of a Codec share one handle that
 * carries shift state, so each conversion resets it first, and two threads must not use it at
 * once. convertWith gives the whole text or nothing, convertStart as much as fits.
 */
#include "host/text_codec.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>

namespace vx::host {

Codec openCodec(const std::string& to, const std::string& from) {
  iconv_t codec = iconv_open(to.c_str(), from.c_str());
  if (codec == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return Codec(codec, [](void* c) { iconv_close(static_cast<iconv_t>(c)); });
}

std::optional<std::string> convertWith(const Codec& codec, std::string_view text) {
  if (!codec) return std::nullopt;
  auto* handle = static_cast<iconv_t>(codec.get());
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  // Four bytes out per byte in, plus 8: a text of 3 bytes gets 20. A result that outgrows this
  // gives nothing.
  std::string out(text.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  if (iconv(handle, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
    return std::nullopt;
  // A call without input writes whatever a stateful charset needs to return to its initial state.
  if (iconv(handle, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
    return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

ConvertedStart convertStart(const Codec& codec, std::string_view text, std::size_t room) {
  ConvertedStart converted;
  converted.out.resize(room);
  auto* handle = static_cast<iconv_t>(codec.get());
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outPtr = converted.out.data();
  std::size_t outLeft = room;
  if (iconv(handle, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    converted.stopped = true;
    // EINVAL means the text ends inside a character; a bad byte or a full buffer sets only
    // `stopped`.
    converted.cutOff = errno == EINVAL;
  }
  converted.out.resize(room - outLeft);
  converted.taken = text.size() - inLeft;
  return converted;
}

std::string localeCodeset() { return nl_langinfo(CODESET); }

}  // namespace vx::host
