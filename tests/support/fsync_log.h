#pragma once

#include <string>

namespace vx::testing {

// The files synced while it lives. The test binary's own fsync stands in front of the C
// library's and notes each file before it syncs it.
class FsyncLog {
 public:
  FsyncLog();
  ~FsyncLog();
  FsyncLog(const FsyncLog&) = delete;
  FsyncLog& operator=(const FsyncLog&) = delete;

  bool synced(const std::string& path) const;
};

}  // namespace vx::testing
