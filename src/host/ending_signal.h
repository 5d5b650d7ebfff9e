#pragma once

#include <chrono>

namespace vx::host {

// SIGTERM or SIGHUP, once one has asked the run to end: noted by the signal's handler, so that a
// wait that can last (a tune's, a lock's) gives up at once and the run ends through RunSignalled.
void noteEndingSignal(int signal);
// The signal noted, 0 while none came.
int endingSignalNoted();

// A signal's handler can wake neither a sleep nor a condition variable, so every wait that must
// give up on a signal looks this often whether one has come.
inline constexpr auto kEndingCheck = std::chrono::milliseconds(20);

}  // namespace vx::host
