#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vx {

// A fast 64-bit hash of a byte stream fed in pieces: the same bytes give the same digest however
// they are cut. It tells a table file's bytes from changed ones; it is no defence against anyone
// who wants a collision.
class ContentHash {
 public:
  ContentHash();
  void update(std::string_view bytes);
  std::uint64_t digest() const;

 private:
  static constexpr std::size_t kStripe = 32;
  std::array<std::uint64_t, 4> lanes_;
  std::array<char, kStripe> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace vx
