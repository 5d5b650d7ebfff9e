/*
 * Saves each signal's full previous action while installing SIG_IGN, so the destructor restores
 * handler, mask and flags together, even when an exception leaves the scope.
 */
#include "runtime/signals_ignored.h"

namespace vx {

SignalsIgnored::SignalsIgnored(std::initializer_list<int> signals) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int signal : signals) {
    struct sigaction before {};
    sigaction(signal, &ignore, &before);
    previous_.emplace_back(signal, before);
  }
}

SignalsIgnored::~SignalsIgnored() {
  for (const auto& [signal, before] : previous_) sigaction(signal, &before, nullptr);
}

}  // namespace vx
