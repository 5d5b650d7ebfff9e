#pragma once

#include "host/file.h"

namespace vx {

// Waits for an advisory lock on the whole open file; true once it is held. A file system that
// refuses locks leaves the file unlocked and the run going, and the run says so once, as a
// notice: runs that teach at the same time may then mix their records. SIGTERM or SIGHUP ends
// the wait and the run (RunSignalled).
bool lockWholeFile(host::File& file, host::LockKind kind);

}  // namespace vx
