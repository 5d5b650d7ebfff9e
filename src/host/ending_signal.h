#pragma once

namespace vx::host {

// SIGTERM or SIGHUP, once one has asked the run to end: noted by the signal's handler, so that a
// wait that can last (a tune's) gives up at once and the run ends through RunSignalled.
void noteEndingSignal(int signal);
// The signal noted, 0 while none came.
int endingSignalNoted();

}  // namespace vx::host
