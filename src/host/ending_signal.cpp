#include "host/ending_signal.h"

#include <csignal>

namespace vx::host {

namespace {
volatile std::sig_atomic_t noted = 0;
}

void noteEndingSignal(int signal) {
  if (!noted) noted = signal;
}

int endingSignalNoted() { return noted; }

}  // namespace vx::host
