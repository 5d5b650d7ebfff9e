#pragma once

#include <csignal>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vx {

// Ignores the given signals for the length of a scope, then puts back what was there before.
class SignalsIgnored {
 public:
  explicit SignalsIgnored(std::initializer_list<int> signals);
  ~SignalsIgnored();
  SignalsIgnored(const SignalsIgnored&) = delete;
  SignalsIgnored& operator=(const SignalsIgnored&) = delete;

 private:
  std::vector<std::pair<int, struct sigaction>> previous_;
};

}  // namespace vx
