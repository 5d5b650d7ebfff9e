#pragma once

#include "prompt/session.h"

namespace vx {

// Reads vx.ph into dataDir and vx.dat into the word table, leaving channel 1 open at its end.
void loadDictionary(Session& session);

}  // namespace vx
