#pragma once

#include "state/session.h"

namespace vx {

// When a translation was asked for: the line translated by longest match through the word table.
void translateLine(Session& session);

}  // namespace vx
