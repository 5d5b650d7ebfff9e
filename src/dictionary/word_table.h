#pragma once

#include "state/session.h"

namespace vx {

// The channel the word table is read and appended through; it stays open between uses.
inline constexpr int kTableChannel = 1;

// Reads vx.ph into dataDir and vx.dat into the word table, both in the data directory, leaving
// the table's channel open at its end.
void loadDictionary(Session& session);
// Replaces the whole word table by dataDir + "vx.dat", leaving its channel open at its end.
void reloadDictionary(Session& session);
// dataDir + "vx.dat"; a relative name is found in the data directory.
Big5Text wordTableName(const DialogueState& state);

}  // namespace vx
