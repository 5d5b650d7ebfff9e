/*
 * Keeps one process-wide sink, built on first use, that a later set replaces.
 */
#include "runtime/notices.h"

#include <utility>

namespace vx {

namespace {
NoticeSink& sink() {
  static NoticeSink held;
  return held;
}
}  // namespace

void setNoticeSink(NoticeSink given) { sink() = std::move(given); }

void notify(const std::string& line) {
  if (sink()) sink()(line);
}

}  // namespace vx
