#include "runtime/screen/end_of_run.h"

#include <chrono>
#include <thread>

#include "state/big5_literal.h"

namespace vx {

void reportError(Console& console, const RunError& error) {
  console.lineBreak();
  console.writeRaw(big5(messageOf(error.code)));
  console.writeRaw(big5(" 在 模組 VX-DOS   在 位址 ") + error.location);
  console.lineBreak();
}

void reportBreak(Console& console) { console.writeRaw(big5("*中斷*")); }

void requestKeyIfWatched(Console& console) {
  if (!console.terminal().isWatched()) return;
  console.lineBreak();
  console.writeRaw(big5("請按任意鍵返回系統"));
  console.flush();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  console.terminal().requestKey();
  console.lineBreak();
}

}  // namespace vx
