#pragma once

#include "state/session.h"

namespace vx {

// A row number from 1 to `poolSize`, drawn after reseeding the generator from the clock.
Single randomPick(Session& session, Single poolSize);

}  // namespace vx
