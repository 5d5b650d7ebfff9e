/*
 * Waits for a child by turns of looking and sleeping. The constructor blocks SIGCHLD, SIGTERM and
 * SIGHUP, and pselect swaps in a mask that admits them only while it sleeps, so a signal that
 * comes after the look ends the next sleep at once. Both loops look again whatever woke them.
 */
#include "host/posix/command_wait.h"

#include <sys/select.h>
#include <sys/wait.h>

#include <cerrno>

#include "host/ending_signal.h"

namespace vx::host::posix {

namespace {

// Its only work is to end the wait.
void childChanged(int) {}

}  // namespace

CommandWait::CommandWait() : childChanges_(SIGCHLD, childChanged, true) {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : {SIGCHLD, SIGTERM, SIGHUP}) sigaddset(&held, signal);
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
  duringWait_ = previous_;
  for (int signal : {SIGCHLD, SIGTERM, SIGHUP}) sigdelset(&duringWait_, signal);
}

CommandWait::~CommandWait() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

bool CommandWait::reaped(pid_t child, DirectoryReport* report) {
  if (report) report->collect();
  int status;
  pid_t got = ::waitpid(child, &status, WNOHANG);
  // ECHILD means no such child is left to wait for: it counts as ended, and status_ keeps its
  // earlier value.
  if (got != child && !(got < 0 && errno == ECHILD)) return false;
  if (got == child) status_ = status;
  if (report) report->collect();  // what the exit trap wrote just before the end
  return true;
}

void CommandWait::await(const DirectoryReport* report, const timespec* limit) {
  fd_set readable;
  FD_ZERO(&readable);
  // Without a report pselect watches 0 descriptors, and only a signal or the limit ends it.
  int fd = report ? report->descriptor() : -1;
  if (fd >= 0) FD_SET(fd, &readable);
  ::pselect(fd + 1, &readable, nullptr, nullptr, limit, &duringWait_);
}

int CommandWait::untilEnded(pid_t child, DirectoryReport* report) {
  for (;;) {
    // Looked at before the signal, so a command that has already ended is reported as ended.
    if (reaped(child, report)) return 0;
    if (int signal = endingSignalNoted()) return signal;
    await(report, nullptr);
  }
}

bool CommandWait::endsWithin(pid_t child, DirectoryReport* report,
                             std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (reaped(child, report)) return true;
    auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // 1.5 s left becomes 1 s and 500000000 ns.
    timespec wait{static_cast<time_t>(left.count() / 1'000'000'000),
                  static_cast<long>(left.count() % 1'000'000'000)};
    await(report, &wait);
  }
}

}  // namespace vx::host::posix
