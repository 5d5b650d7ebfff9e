#pragma once

namespace vx::host {

// The terminal's own settings, saved when the program takes the terminal over, and the raw
// mode that keys are read in: no echo, no line buffering, no signal keys, no flow control and
// no CR translation; output processing stays as it was. One instance at a time.
class RawMode {
 public:
  explicit RawMode(int fd);
  ~RawMode() { leave(); }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  void enter();
  // The saved settings again.
  void leave();
  // The terminal's erase character, 0 when it has none.
  unsigned char eraseByte() const;
};

// Puts the saved settings back when the terminal is raw, using only calls that are safe in a
// signal handler: for the signals that end the program where it stands.
void restoreTerminalInHandler();

}  // namespace vx::host
