/*
 * Scales one draw of the clock-seeded generator to the pool: 0.5 of 10 rows gives row 6.
 */
#include "replies/random_pick.h"

#include "runtime/clock.h"
#include "runtime/numbers.h"

namespace vx {

Single randomPick(Session& session, Single poolSize) {
  session.random.reseed(static_cast<double>(clockSeconds(session.clock)));
  Single draw = session.random.nextRandom() * poolSize;
  return floorOf(draw) + 1;
}

}  // namespace vx
