#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "dictionary/word_table.h"
#include "fuzz_directory.h"
#include "state/errors.h"
#include "support/dialogue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzDirectory();
  return 0;
}

// Lines of a whole dialogue, split at line feeds, each dialogue starting from the same word
// table: no line may end the run except by the quit command or the greeting limit, and none may
// crash it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzDirectory().writeWordTable();
  vx::testing::Dialogue dialogue;
  vx::loadDictionary(dialogue.session);
  vx::Big5Text input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  try {
    while (start <= input.size()) {
      std::size_t end = input.find('\n', start);
      if (end == vx::Big5Text::npos) end = input.size();
      dialogue.terminal.lines.push_back(
          input.substr(end + 1 < input.size() ? end + 1 : input.size()));
      dialogue.say(input.substr(start, std::min<std::size_t>(end - start, 255)));
      dialogue.terminal.lines.clear();
      start = end + 1;
    }
  } catch (const vx::RunEnded&) {
  } catch (const vx::RunError& error) {
    // Only the guessing game's prompt can meet the end of input here.
    if (error.code != vx::ErrorCode::InputPastEnd) __builtin_trap();
  }
  return 0;
}
