#pragma once

#include <memory>
#include <string>

namespace vx {

// Where the interpreter names the directory it ended in: a FIFO in a private directory of its
// own. The interpreter reaches it by name from its exit trap, so no descriptor of the line's
// carries the report and nothing needs to follow the line in the interpreter's text. The
// directory is named after the run's process, so that a later run can tell it from a live run's
// and remove it when the run that made it is gone without having removed it itself (SIGKILL).
class DirectoryReport {
 public:
  // Nothing when no private directory can be made.
  static std::unique_ptr<DirectoryReport> open();
  ~DirectoryReport();
  DirectoryReport(const DirectoryReport&) = delete;
  DirectoryReport& operator=(const DirectoryReport&) = delete;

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
  int read_ = -1;
  int write_ = -1;  // the program's own, so that reads never meet an end and the trap never waits
  std::string collected_;
  bool overflowed_ = false;
};

// Removes the report of a command still running, using only calls that are safe in a signal
// handler: for the signals that end the program where it stands.
void removeDirectoryReportInHandler();

}  // namespace vx
