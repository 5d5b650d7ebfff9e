/*
 * Returns unused heap memory to the system.
 */
#include "host/memory.h"

#include <malloc.h>

namespace vx::host {

void releaseFreedMemory() { ::_heapmin(); }

}  // namespace vx::host
