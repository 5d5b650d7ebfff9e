/*
 * Divides in floating point to keep the fraction: 1250 hundredths give 12.5 seconds.
 */
#include "runtime/clock.h"

namespace vx {

Single clockSeconds(Clock& clock) {
  return static_cast<Single>(clock.hundredthsSinceMidnight()) / 100.0f;
}

}  // namespace vx
