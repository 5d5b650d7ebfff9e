#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "dictionary/compiled_index.h"
#include "dictionary/double_array.h"

namespace vx {

struct RecordsRead {
  std::size_t settledBytes = 0;  // from the start of the data, the bytes of settled records
  std::size_t settledRecords = 0;
};

// The settled records of a table's readable data: their keys and where each lies.
struct CutRecords {
  RecordKeys keys;
  std::vector<RecordPlace> places;
  RecordsRead read;
};

// Cuts `data` into records as the channel reads them, in `pieces` parts at once. Each part
// after the first begins after a line end near its share of the data and is cut on a thread of
// its own; a part is kept only when the one before it ended exactly where it began, else it is
// cut again from there, so the records are the same however many parts.
CutRecords cutRecords(std::string_view data, unsigned pieces);

// As many parts as are worth a thread for `bytes` of data on this machine.
unsigned cutPiecesFor(std::size_t bytes);

}  // namespace vx
