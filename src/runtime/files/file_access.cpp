/*
 * Wraps host file calls so that a failed result becomes a raised error and callers get plain
 * values.
 */
#include "runtime/files/file_access.h"

#include "runtime/files/file_errors.h"
#include "state/errors.h"

namespace vx {

host::FileStamp stampOf(const host::File& file) {
  host::Result<host::FileStatus> status = file.status();
  if (!status) raiseError(transferErrorOf(status.problem().failure));
  return status->stamp;
}

std::size_t readAt(const host::File& file, std::uint64_t from, char* into, std::size_t count) {
  host::Result<std::size_t> got = file.readAt(from, into, count);
  if (!got) raiseError(transferErrorOf(got.problem().failure));
  return *got;
}

std::string readBytes(const host::File& file, std::uint64_t from, std::size_t count) {
  std::string bytes(count, '\0');
  // Sized for the full request first, then cut to what arrived: asking for 100 bytes with 30 left
  // gives 30.
  bytes.resize(readAt(file, from, bytes.data(), count));
  return bytes;
}

}  // namespace vx
