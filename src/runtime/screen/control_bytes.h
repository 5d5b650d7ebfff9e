#pragma once

#include <optional>

namespace vx {

// The control bytes among the screen bytes the console hands to its terminal, each with the one
// thing it does there. Every other byte below 0x20 is a character, shown as its picture.
enum class ScreenControl : unsigned char {
  Beep = 7,
  BackAndBlank = 8,  // back one column, leaving a blank where the cursor lands
  LineBreak = 10,
  Home = 11,
  Clear = 12,  // the whole screen blank, the cursor home
  Right = 28,
  Left = 29,
  Up = 30,
  Down = 31,
};

inline std::optional<ScreenControl> screenControlOf(unsigned char byte) {
  auto control = static_cast<ScreenControl>(byte);
  switch (control) {
    case ScreenControl::Beep:
    case ScreenControl::BackAndBlank:
    case ScreenControl::LineBreak:
    case ScreenControl::Home:
    case ScreenControl::Clear:
    case ScreenControl::Right:
    case ScreenControl::Left:
    case ScreenControl::Up:
    case ScreenControl::Down:
      return control;
  }
  return std::nullopt;
}

constexpr char byteOf(ScreenControl control) { return static_cast<char>(control); }

}  // namespace vx
