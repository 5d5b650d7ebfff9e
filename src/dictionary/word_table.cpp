#include "dictionary/word_table.h"

#include "runtime/files/channels.h"
#include "runtime/text_array.h"

namespace vx {

namespace {

constexpr int kPrefixChannel = 2;

struct Records {
  TextArray keys;
  TextArray values;
};

// The records of the table channel up to its end, each passing through inputLine and fieldTwo.
Records readRecords(Session& session) {
  DialogueState& state = session.state;
  Records records;
  while (!session.files.atEnd(kTableChannel)) {
    state.inputLine = session.files.readField(kTableChannel);
    state.fieldTwo = session.files.readField(kTableChannel);
    records.keys.push_back(state.inputLine);
    records.values.push_back(state.fieldTwo);
  }
  return records;
}

// Entries 1 to the count, with the empty elements 0 and count + 1 around them.
void storeRecords(DialogueState& state, Records records) {
  std::size_t count = records.keys.size();
  eraseTextArray(state.dictKeys);
  eraseTextArray(state.dictValues);
  createTextArray(state.dictKeys, static_cast<long long>(count) + 1);
  createTextArray(state.dictValues, static_cast<long long>(count) + 1);
  for (std::size_t i = 0; i < count; ++i) {
    state.dictKeys[i + 1] = std::move(records.keys[i]);
    state.dictValues[i + 1] = std::move(records.values[i]);
  }
  state.loadIndex = static_cast<Single>(count + 1);
}

}  // namespace

void loadDictionary(Session& session) {
  Channels& files = session.files;
  files.openInput("vx.dat", kTableChannel, NameBase::Start, ReadLock::UntilEnd);
  files.openInput("vx.ph", kPrefixChannel, NameBase::Start);
  session.state.dataDir = files.readField(kPrefixChannel);
  files.close(kPrefixChannel);
  storeRecords(session.state, readRecords(session));
}

void reloadDictionary(Session& session) {
  session.files.openInput(wordTableName(session.state), kTableChannel, NameBase::Start,
                          ReadLock::UntilEnd);
  storeRecords(session.state, readRecords(session));
}

Big5Text wordTableName(const DialogueState& state) { return state.dataDir + "vx.dat"; }

}  // namespace vx
