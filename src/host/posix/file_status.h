/*
 * Declares the conversion from a POSIX stat result to FileStatus.
 */
#pragma once

#include <sys/stat.h>

#include "host/file.h"

namespace vx::host::posix {

FileStatus statusFrom(const struct stat& info);

}  // namespace vx::host::posix
