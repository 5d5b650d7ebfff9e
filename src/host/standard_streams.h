#pragma once

namespace vx::host {

// Opens the null device for each of the standard input, output and error that is closed, before
// anything else is opened: a pipe or a file of the program's own must never become its keyboard
// or its screen. Each opens the other way round (the keyboard for writing, the screen for
// reading), so that using it still fails as using the closed stream would.
void reserveStandardStreams();

}  // namespace vx::host
