#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "state/errors.h"
#include "support/current_directory.h"
#include "support/dialogue.h"

// Teaching lines write the word table of the current directory: work in a directory of our own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static vx::testing::InTemporaryDirectory here;
  here.directory.writeWordTable();
  return 0;
}

// Lines of a whole dialogue, split at line feeds: no line may end the run except by the quit
// command or the greeting limit, and none may crash it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vx::testing::Dialogue dialogue;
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
