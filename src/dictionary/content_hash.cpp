/*
 * Hashes a stream in 32-byte stripes, each feeding one 8-byte word to each of four lanes. update
 * holds back an incomplete stripe until later bytes fill it, which makes the digest independent of
 * the cuts; digest folds in the lanes, the total length and the leftover bytes.
 */
#include "dictionary/content_hash.h"

#include <cstring>

namespace vx {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;

std::uint64_t rotl(std::uint64_t value, int bits) {
  return (value << bits) | (value >> (64 - bits));
}

std::uint64_t wordAt(const char* bytes) {
  std::uint64_t word;
  // memcpy allows any alignment; the word has the machine's byte order, and so the digest depends
  // on it.
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

std::uint64_t round(std::uint64_t lane, std::uint64_t word) {
  return rotl(lane + word * kPrime2, 31) * kPrime1;
}

std::uint64_t mix(std::uint64_t value) {
  value ^= value >> 33;
  value *= kPrime2;
  value ^= value >> 29;
  value *= kPrime3;
  return value ^ (value >> 32);
}

}  // namespace

ContentHash::ContentHash() : lanes_{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

void ContentHash::update(std::string_view bytes) {
  total_ += bytes.size();
  const char* at = bytes.data();
  const char* end = at + bytes.size();
  // After 40 bytes, 8 are pending; 30 more give 24 to complete that stripe and leave 6 pending.
  if (pendingSize_ > 0) {
    std::size_t taken = std::min(kStripe - pendingSize_, bytes.size());
    std::memcpy(pending_.data() + pendingSize_, at, taken);
    pendingSize_ += taken;
    at += taken;
    if (pendingSize_ < kStripe) return;
    for (std::size_t lane = 0; lane < 4; ++lane)
      lanes_[lane] = round(lanes_[lane], wordAt(pending_.data() + 8 * lane));
    pendingSize_ = 0;
  }
  std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
  for (; end - at >= static_cast<std::ptrdiff_t>(kStripe); at += kStripe) {
    a = round(a, wordAt(at));
    b = round(b, wordAt(at + 8));
    c = round(c, wordAt(at + 16));
    d = round(d, wordAt(at + 24));
  }
  lanes_ = {a, b, c, d};
  // Always below kStripe here, so the rest fits in `pending_`.
  pendingSize_ = static_cast<std::size_t>(end - at);
  std::memcpy(pending_.data(), at, pendingSize_);
}

// Changes no state, so more bytes may be fed after a digest is taken.
std::uint64_t ContentHash::digest() const {
  std::uint64_t value =
      rotl(lanes_[0], 1) + rotl(lanes_[1], 7) + rotl(lanes_[2], 12) + rotl(lanes_[3], 18) + total_;
  for (std::size_t at = 0; at < pendingSize_; ++at)
    value = rotl(value ^ (static_cast<unsigned char>(pending_[at]) * kPrime3), 11) * kPrime1;
  return mix(value);
}

}  // namespace vx
