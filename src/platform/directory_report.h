#pragma once

#include <memory>
#include <string>

namespace vx {

// Where the interpreter names the directory it ended in: a FIFO in a private directory of its
// own. The interpreter reaches it by name from its exit trap, so no descriptor of the line's
// carries the report and nothing needs to follow the line in the interpreter's text.
class DirectoryReport {
 public:
  // Nothing when no private directory can be made.
  static std::unique_ptr<DirectoryReport> open();
  ~DirectoryReport();
  DirectoryReport(const DirectoryReport&) = delete;
  DirectoryReport& operator=(const DirectoryReport&) = delete;

  const std::string& path() const { return fifo_; }
  // What was written since the last call; empty when nothing was.
  std::string take();

 private:
  DirectoryReport() = default;

  std::string directory_;
  std::string fifo_;
  int read_ = -1;  // kept open, so that the trap's open for writing never waits
};

}  // namespace vx
