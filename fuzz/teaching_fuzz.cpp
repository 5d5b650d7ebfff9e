#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary/teaching.h"
#include "dictionary/translator.h"
#include "dictionary/word_store.h"
#include "dictionary/word_table.h"
#include "fuzz_directory.h"
#include "state/errors.h"
#include "support/dialogue.h"

namespace {

using Entries = std::vector<std::pair<vx::Big5Text, vx::Big5Text>>;

// Entries 1 to the count of the table in memory.
Entries entriesOf(const vx::DialogueState& state) {
  Entries entries;
  for (std::size_t i = 1; i <= state.dictionary->count(); ++i)
    entries.emplace_back(state.dictionary->key(i), state.dictionary->value(i));
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzDirectory();
  return 0;
}

// Teaching lines, split at line feeds, each after the two backslashes that make it one, taught
// into the same table for every input. A taught pair is the new last entry, exactly as the
// confirmation named it, every earlier entry stays, and the key alone translates to it; a refused
// line, or one without a pair, leaves the table and its file as they were. No line ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzDirectory().writeWordTable();
  vx::testing::Dialogue dialogue;
  vx::Session& session = dialogue.session;
  vx::DialogueState& state = session.state;
  // The table is the same at every start: its index file, from an earlier input, is used.
  session.indexDirectory = fuzzDirectory().path();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  try {
    vx::loadDictionary(session);
    for (std::size_t start = 0; start <= input.size();) {
      std::size_t end = std::min(input.find('\n', start), input.size());
      state.inputLine = vx::Big5Text(
          "\\\\" + std::string(input.substr(start, std::min<std::size_t>(end - start, 253))));
      state.inputLength = static_cast<vx::Single>(state.inputLine.size());
      start = end + 1;
      Entries entries = entriesOf(state);
      const std::string file = fuzzDirectory().read("vx.dat");
      if (vx::teachWordPair(session) == vx::TeachingResult::Taught) {
        entries.emplace_back(state.teachKey, state.teachValue);
        if (fuzzDirectory().read("vx.dat").rfind(file, 0) != 0) __builtin_trap();
        const vx::Big5Text& key = state.teachKey;
        std::vector<std::uint32_t> expected;
        if (!key.empty()) expected.push_back(static_cast<std::uint32_t>(entries.size()));
        if (vx::matchLine(state.dictionary.get(), key, static_cast<int>(key.size())).entries !=
            expected)
          __builtin_trap();
      } else if (fuzzDirectory().read("vx.dat") != file) {
        __builtin_trap();
      }
      if (entriesOf(state) != entries) __builtin_trap();
    }
  } catch (const vx::RunError&) {
    __builtin_trap();
  }
  return 0;
}
