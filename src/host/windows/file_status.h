#pragma once

#include <windows.h>

#include "host/file.h"

namespace vx::host::windows {

// What the system says of the file open at `handle`: its kind, stamp, owner and who else may
// write it.
Result<FileStatus> statusOf(HANDLE handle);

// The security of the user's own files and directories: the user, the system and the
// administrators may use them, nobody else, and nothing is inherited from the directory above.
class PrivateSecurity {
 public:
  PrivateSecurity();
  ~PrivateSecurity();
  PrivateSecurity(const PrivateSecurity&) = delete;
  PrivateSecurity& operator=(const PrivateSecurity&) = delete;

  // Null where the user's account could not be told: the file then takes what the directory
  // above gives.
  SECURITY_ATTRIBUTES* attributes() { return descriptor_ ? &attributes_ : nullptr; }
  PSECURITY_DESCRIPTOR descriptor() const { return descriptor_; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace vx::host::windows
