#pragma once

#include <chrono>

namespace vx::host {

// A signal's handler can wake neither a sleep nor a condition variable, so a wait that can last
// looks this often whether a signal has asked the run to end.
inline constexpr std::chrono::milliseconds kEndingSignalPoll{20};

// SIGTERM or SIGHUP, once one has asked the run to end: noted by the signal's handler, so that a
// wait that can last (a tune's, a lock's) gives up at once and the run ends through RunSignalled.
void noteEndingSignal(int signal);
// The signal noted, 0 while none came.
int endingSignalNoted();

}  // namespace vx::host
