/*
 * Picks the SDL2 device sink when the build has one, else a sink that only keeps time.
 */
#include "platform/sound/device_sink.h"
#include "platform/sound/silent_sink.h"
#include "platform/sound/system_sink.h"

namespace vx {

std::unique_ptr<ToneSink> makeSystemToneSink(Clock& clock) {
  if (deviceSoundBuilt()) return std::make_unique<DeviceToneSink>(clock);
  return std::make_unique<SilentToneSink>(clock);
}

}  // namespace vx
