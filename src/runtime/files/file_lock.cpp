/*
 * Asks the host for the lock and sorts the outcome three ways: held, wait ended by a signal, or
 * refused.
 */
#include "runtime/files/file_lock.h"

#include "host/ending_signal.h"
#include "runtime/notices.h"
#include "state/errors.h"

namespace vx {

namespace {

void sayLocksRefused(const std::string& reason) {
  static bool said = false;
  if (said) return;
  said = true;
  notify("vx-dos: the file system does not lock the word table (" + reason +
         "); runs that teach at the same time may mix their records");
}

}  // namespace

bool lockWholeFile(host::File& file, host::LockKind kind) {
  host::Outcome problem = file.lock(kind);
  if (!problem) return true;
  // Must come before the refusal path, or an ended wait would let the run go on unlocked.
  if (problem->failure == host::Failure::Ended) throw RunSignalled{host::endingSignalNoted()};
  sayLocksRefused(problem->reason);
  return false;
}

}  // namespace vx
