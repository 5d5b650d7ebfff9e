#pragma once

#include <csignal>  // the signals named
#include <initializer_list>
#include <memory>
#include <vector>

#include "host/signals.h"

namespace vx {

// Ignores the given signals for the length of a scope, then puts back what was there before.
class SignalsIgnored {
 public:
  explicit SignalsIgnored(std::initializer_list<int> signals);

 private:
  std::vector<std::unique_ptr<host::SignalDisposition>> ignored_;
};

}  // namespace vx
