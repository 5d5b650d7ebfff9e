#pragma once

namespace vx {

// Opens /dev/null for each of descriptors 0, 1 and 2 that is closed, before anything else is
// opened: a pipe or a file of the program's own must never become its keyboard or its screen.
// Each opens the other way round (the keyboard for writing, the screen for reading), so that
// using it still fails as using the closed descriptor would.
void reserveStandardDescriptors();

}  // namespace vx
