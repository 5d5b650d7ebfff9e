/*
 * Opens the table's channel and hands it to loadWordTable. The first load opens vx.dat by its bare
 * name, because dataDir is only then read from vx.ph; a reload puts dataDir before the name and
 * keeps the current store for loadWordTable to build on.
 */
#include "dictionary/word_table.h"

#include "dictionary/table_loader.h"
#include "runtime/files/channels.h"

namespace vx {

namespace {

constexpr int kPrefixChannel = 2;

}  // namespace

void loadDictionary(Session& session) {
  Channels& files = session.files;
  files.openInput("vx.dat"_ascii, kTableChannel, NameBase::Data, ReadLock::UntilEnd);
  files.openInput("vx.ph"_ascii, kPrefixChannel, NameBase::Data);
  session.state.dataDir = files.readField(kPrefixChannel);
  files.close(kPrefixChannel);
  session.state.dictionary.reset();  // a start reads the table afresh, whatever came before
  loadWordTable(session, kTableChannel);
}

void reloadDictionary(Session& session) {
  session.files.openInput(wordTableName(session.state), kTableChannel, NameBase::Data,
                          ReadLock::UntilEnd);
  loadWordTable(session, kTableChannel);
}

// No separator is added here, so dataDir has to bring its own.
Big5Text wordTableName(const DialogueState& state) { return joined(state.dataDir, "vx.dat"_ascii); }

}  // namespace vx
