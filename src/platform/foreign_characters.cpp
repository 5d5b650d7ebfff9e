/*
 * Lends two-byte codes to characters in the order they are met. A character's position in
 * originals_ determines its code, so entries must never be removed or moved.
 */
#include "platform/foreign_characters.h"

namespace vx {

namespace {

constexpr unsigned char kFirstTrail = 0xA1;
constexpr std::size_t kTrails = 94;
constexpr std::size_t kLowLeads = 0xA0 - 0x81 + 1;  // 0x81-0xA0, then 0xFA-0xFE

// Index 95 gives 0x82 0xA2; index 3008 (32 * 94) is the first past lead 0xA0 and gives 0xFA 0xA1.
Big5Text codeAt(std::size_t index) {
  std::size_t lead = index / kTrails;
  Big5Text code;
  code += static_cast<char>(lead < kLowLeads ? 0x81 + lead : 0xFA + (lead - kLowLeads));
  code += static_cast<char>(kFirstTrail + index % kTrails);
  return code;
}

std::optional<std::size_t> indexOf(std::string_view code) {
  if (code.size() != 2) return std::nullopt;
  auto lead = static_cast<unsigned char>(code[0]);
  auto trail = static_cast<unsigned char>(code[1]);
  // Refusing trails outside 0xA1-0xFE keeps two different codes from sharing an index.
  if (!isUserDefinedLead(lead) || trail < kFirstTrail || trail == 0xFF) return std::nullopt;
  std::size_t leadIndex = lead <= 0xA0 ? lead - 0x81 : kLowLeads + (lead - 0xFA);
  return leadIndex * kTrails + (trail - kFirstTrail);
}

}  // namespace

std::optional<unsigned char> ForeignCharacters::rawByteOf(char32_t original) {
  if (original < rawByte(0) || original > rawByte(0xFF)) return std::nullopt;
  return static_cast<unsigned char>(original - rawByte(0));
}

std::optional<Big5Text> ForeignCharacters::codeFor(char32_t original) {
  if (auto found = indexes_.find(original); found != indexes_.end()) return codeAt(found->second);
  // Checked after the lookup, so known characters keep working when all 3478 codes are taken, and
  // before either container changes, so the two stay in step.
  if (originals_.size() == kCodes) return std::nullopt;
  indexes_.emplace(original, originals_.size());
  originals_.push_back(original);
  return codeAt(originals_.size() - 1);
}

std::optional<char32_t> ForeignCharacters::originalOf(std::string_view code) const {
  auto index = indexOf(code);
  if (!index || *index >= originals_.size()) return std::nullopt;
  return originals_[*index];
}

}  // namespace vx
