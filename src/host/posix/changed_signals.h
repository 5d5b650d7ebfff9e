#pragma once

namespace vx::host::posix {

// In a child between vfork and exec: the signals the program catches or ignores put back to
// their defaults (the interrupt, quit and broken pipe always), so that no handler of the
// program's runs in the child and the command starts as from a shell. Signals the program never
// changed are left as they are: exec keeps what the program was started with.
void defaultChangedSignalsInChild();

}  // namespace vx::host::posix
