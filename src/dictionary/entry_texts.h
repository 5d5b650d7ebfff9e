#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The texts of a run of table entries, read where they are kept: one stretch of bytes holding
// each entry's key and then its value, and the offset where each text ends. Entry k (from 0) has
// its key from ends[2k] to ends[2k + 1] and its value from there to ends[2k + 2].
struct TextsView {
  const char* bytes = nullptr;
  const std::uint64_t* ends = nullptr;
  std::size_t count = 0;

  std::string_view key(std::size_t k) const { return text(2 * k); }
  std::string_view value(std::size_t k) const { return text(2 * k + 1); }

 private:
  std::string_view text(std::size_t at) const {
    return {bytes + ends[at], static_cast<std::size_t>(ends[at + 1] - ends[at])};
  }
};

// Entry texts in memory, growing at the end: append a key's bytes and close it, then the value's.
class EntryTexts {
 public:
  std::size_t count() const { return (ends_.size() - 1) / 2; }
  TextsView view() const { return {bytes_.data(), ends_.data(), count()}; }
  std::string& bytes() { return bytes_; }
  const std::vector<std::uint64_t>& ends() const { return ends_; }
  // Ends the text whose bytes were appended since the last one ended.
  void closeText() { ends_.push_back(bytes_.size()); }
  // Keeps the first `count` entries.
  void truncate(std::size_t count);

 private:
  std::string bytes_;
  std::vector<std::uint64_t> ends_{0};
};

}  // namespace vx
