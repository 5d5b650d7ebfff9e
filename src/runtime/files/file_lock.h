#pragma once

namespace vx {

enum class LockKind { Shared, Exclusive };

// Waits for an advisory lock on the whole open file; true once it is held. A file system that
// refuses locks leaves the file unlocked and the run going, and the run says so once on stderr:
// runs that teach at the same time may then mix their records. SIGTERM or SIGHUP ends the wait
// and the run (RunSignalled), with the descriptor closed.
bool lockWholeFile(int fd, LockKind kind);
void unlockWholeFile(int fd);

}  // namespace vx
