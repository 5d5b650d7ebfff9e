#pragma once

namespace vx::host {

// Gives the system back the heap the run has freed, where the allocator would keep it.
void releaseFreedMemory();

}  // namespace vx::host
