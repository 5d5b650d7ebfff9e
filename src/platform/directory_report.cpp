/*
 * Makes a FIFO in a fresh private directory, reads what is written to it without waiting, and
 * removes both at the end.
 */
#include "platform/directory_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vx {

std::unique_ptr<DirectoryReport> DirectoryReport::open() {
  const char* temporary = std::getenv("TMPDIR");
  std::string pattern =
      std::string(temporary && *temporary ? temporary : "/tmp") + "/vx-dos.XXXXXX";
  if (!::mkdtemp(pattern.data())) return nullptr;
  std::unique_ptr<DirectoryReport> report(new DirectoryReport);
  report->directory_ = pattern;
  report->fifo_ = pattern + "/directory";
  if (::mkfifo(report->fifo_.c_str(), 0600) != 0) {
    // The destructor runs on this return; with the name cleared it removes only the directory.
    report->fifo_.clear();
    return nullptr;
  }
  // Without O_NONBLOCK this open would wait for a writer, and take() would wait on an empty FIFO.
  report->read_ = ::open(report->fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (report->read_ < 0) return nullptr;
  return report;
}

DirectoryReport::~DirectoryReport() {
  if (read_ >= 0) ::close(read_);
  // The FIFO goes first, because rmdir removes only an empty directory.
  if (!fifo_.empty()) ::unlink(fifo_.c_str());
  ::rmdir(directory_.c_str());
}

std::string DirectoryReport::take() {
  std::string report;
  char chunk[4096];
  ssize_t got;
  while ((got = ::read(read_, chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR))
    if (got > 0) report.append(chunk, static_cast<std::size_t>(got));
  return report;
}

}  // namespace vx
