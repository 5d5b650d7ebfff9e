// Built by the text tests: Big5 text and the source's UTF-8 literals do not mix. Each macro puts
// in one mistake that must not compile; without one, the same texts written right compile.
#include "runtime/screen/console.h"
#include "state/big5_literal.h"

namespace vx {

void printGreeting(Console& console) {
#if defined(VX_PROBE_UTF8_TO_CONSOLE)
  console.printLine("好啊");
#elif defined(VX_PROBE_UTF8_AS_ASCII)
  console.printLine("好啊"_ascii);
#else
  console.printLine("好啊"_big5);
  console.printLine("ok"_ascii);
#endif
}

}  // namespace vx
