#include "host/threads.h"

#include <system_error>
#include <thread>

namespace vx::host {

// The break comes to a thread of its own, never to the run's threads: any thread will do.
bool startThreadWithoutSignals(std::function<void()> work) {
  try {
    std::thread(std::move(work)).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace vx::host
