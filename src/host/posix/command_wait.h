#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>

#include "host/posix/directory_report.h"
#include "host/signals.h"

namespace vx::host::posix {

// The wait for a command the program runs, which ends when SIGTERM or SIGHUP asks the run to end.
// From before the command starts to after it has ended, the end of a child and those signals are
// held back outside the wait itself, so that none can come between the look at what has arrived
// and the wait. Meanwhile the interpreter's directory report is collected as it comes.
class CommandWait {
 public:
  CommandWait();
  ~CommandWait();
  CommandWait(const CommandWait&) = delete;
  CommandWait& operator=(const CommandWait&) = delete;

  // 0 once `child` has ended; the signal, when one asks the run to end first.
  int untilEnded(pid_t child, DirectoryReport* report);
  // Whether `child` ends within `limit`: after an ending signal was passed on to it.
  bool endsWithin(pid_t child, DirectoryReport* report, std::chrono::milliseconds limit);
  // How the child ended, as waitpid tells it, once it has.
  int status() const { return status_; }

 private:
  // Takes in the report so far; true once `child` has ended (and is reaped).
  bool reaped(pid_t child, DirectoryReport* report);
  // Until the report, a child or a signal wakes it, or `limit` passes (none: no limit).
  void await(const DirectoryReport* report, const timespec* limit);

  sigset_t previous_;
  sigset_t duringWait_;
  SignalDisposition childChanges_;
  int status_ = 0;
};

}  // namespace vx::host::posix
