/*
 * Starts detached threads that take no signals.
 */
#include "host/threads.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <thread>

namespace vx::host {

bool startThreadWithoutSignals(std::function<void()> work) {
  sigset_t all, previous;
  sigfillset(&all);
  // A new thread inherits its creator's mask, so everything is blocked around the start; the
  // caller's mask returns even when that fails.
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  bool started = true;
  try {
    std::thread(std::move(work)).detach();
  } catch (const std::system_error&) {
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

}  // namespace vx::host
