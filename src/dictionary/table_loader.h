#pragma once

#include "state/session.h"

namespace vx {

// Loads the word table from the file open for input on `channel`: the whole of it, or only what
// follows the records already in the store when the file is the one last loaded and has only
// grown since. The result is always what reading every record would give: the store, loadIndex,
// the last record in inputLine and fieldTwo, and the channel at the end of the readable data.
void loadWordTable(Session& session, int channel);

// Tells the store how the table file stood when a teaching command's append, open on `channel`,
// took the file's lock: unchanged since the last load, the reload need only read the new records.
void noteAppendStart(Session& session, int channel);

}  // namespace vx
