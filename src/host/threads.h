#pragma once

#include <functional>

namespace vx::host {

// Runs `work` on a thread of its own, detached, that takes no signals (they belong to the main
// thread), nor do the threads it starts; false when no thread could be started.
bool startThreadWithoutSignals(std::function<void()> work);

}  // namespace vx::host
