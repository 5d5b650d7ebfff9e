#pragma once

#include <memory>
#include <string>

namespace vx::host::posix {

// Where the interpreter names the directory it ended in: a FIFO in a private directory of the
// run's own, made once for the run. The interpreter reaches it by name from its exit trap, so no
// descriptor of the line's carries the report and nothing needs to follow the line in the
// interpreter's text. The run holds a lock on a file in the directory for as long as it lives, so
// that a later run, in whatever PID namespace, tells it from the directory of a run that is gone
// without having removed it itself (SIGKILL), and removes only the latter.
class DirectoryReport {
 public:
  // Nothing when no private directory can be made.
  static std::unique_ptr<DirectoryReport> open();
  ~DirectoryReport();
  DirectoryReport(const DirectoryReport&) = delete;
  DirectoryReport& operator=(const DirectoryReport&) = delete;

  // Absolute, so that it names the FIFO from wherever the line has gone.
  const std::string& path() const { return fifo_; }
  // Readable while the interpreter's report waits to be collected.
  int descriptor() const { return read_; }
  // Takes in what the interpreter has written so far, without waiting; the interpreter never
  // waits for room, whatever the length of the directory's name.
  void collect();
  // What was collected since the last call; empty when nothing was, or when it is longer than
  // any directory the program could enter.
  std::string take();

  // The private directories of the user's own runs that are gone, in the temporary directory.
  static void removeLeftovers();

 private:
  DirectoryReport() = default;

  std::string directory_;
  std::string fifo_;
  std::string lock_;
  int read_ = -1;
  int write_ = -1;  // the program's own, so that reads never meet an end and the trap never waits
  int held_ = -1;   // the lock that says the run is alive
  std::string collected_;
  bool overflowed_ = false;
};

}  // namespace vx::host::posix
