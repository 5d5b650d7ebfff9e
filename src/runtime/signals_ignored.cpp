#include "runtime/signals_ignored.h"

namespace vx {

SignalsIgnored::SignalsIgnored(std::initializer_list<int> signals) {
  for (int signal : signals) ignored_.push_back(std::make_unique<host::SignalDisposition>(signal));
}

}  // namespace vx
