#pragma once

namespace vx {

// The numbered file channels of the run.
class Channels {
 public:
  void closeAll() {}
};

}  // namespace vx
