#pragma once

#include "runtime/screen/console.h"

namespace vx {

// How to teach the program a word pair, with an example line.
void showTeachingInstructions(Console& console);

}  // namespace vx
