#pragma once

#include <cstddef>
#include <string>

#include "host/file.h"
#include "host/problem.h"

namespace vx {

// The files the program keeps for the user beside the word table (the config, the history) are
// used only from a directory the user owns and nobody else can write, and only as regular files
// the user owns and nobody else can write, found without following a link at the last name and
// without waiting on a FIFO or a device: whoever could write there could plant lines the run
// takes as the user's, or a link the user's lines would be written through.

// The file at `path` opened by `rules` as one of the user's own, found from its directory held
// open once that is checked, so the check holds for the file opened: Unsafe, with the reason, for
// a directory or a file of another user or one others may write, for a link, and for anything
// but a regular file.
host::Result<host::File> openOwnFile(const std::string& path, host::OpenRules rules);

// All of the file at `path`, when it holds no more than `bound` bytes; else a problem that says so.
host::Result<std::string> readBounded(const host::File& file, const std::string& path,
                                      std::size_t bound);

}  // namespace vx
