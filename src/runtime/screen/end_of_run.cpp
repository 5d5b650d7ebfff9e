#include "runtime/screen/end_of_run.h"

#include <chrono>
#include <thread>

#include "state/big5_literal.h"

namespace vx {

namespace {

const Big5Literal kModuleAndLocation = " 在 模組 VX-DOS   在 位址 "_big5;
const Big5Literal kBreakMessage = "*中斷*"_big5;
const Big5Literal kKeyRequest = "請按任意鍵返回系統"_big5;

// The keys typed as the run failed (the rest of a line, a key held down) are still arriving when
// the request shows; they are let in and thrown away with the others, so that only a key pressed
// after the request answers it.
constexpr std::chrono::milliseconds kTypedAheadSettle{300};

}  // namespace

void reportError(Console& console, const RunError& error) {
  console.lineBreak();
  console.writeRaw(messageOf(error.code));
  console.writeRaw(kModuleAndLocation.text() + Big5Text(error.location));
  console.lineBreak();
}

void reportBreak(Console& console) { console.writeRaw(kBreakMessage); }

void requestKeyIfWatched(Console& console) {
  if (!console.terminal().isWatched()) return;
  console.lineBreak();
  console.writeRaw(kKeyRequest);
  console.flush();
  std::this_thread::sleep_for(kTypedAheadSettle);
  console.terminal().requestKey();
  console.lineBreak();
}

}  // namespace vx
