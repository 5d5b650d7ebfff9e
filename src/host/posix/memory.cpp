/*
 * Hands freed heap memory back to the system under glibc; elsewhere does nothing.
 */
#include "host/memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vx::host {

void releaseFreedMemory() {
#ifdef __GLIBC__
  ::malloc_trim(0);
#endif
}

}  // namespace vx::host
