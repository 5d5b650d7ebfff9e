#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <new>

#include "platform/host_options.h"
#include "platform/index_cache.h"
#include "platform/locale_text.h"
#include "platform/sound/sound_choice.h"
#include "platform/system_clock.h"
#include "platform/system_shell.h"
#include "platform/terminal/host_terminal.h"
#include "platform/terminal/terminal_signals.h"
#include "prompt/run_program.h"
#include "runtime/files/channels.h"
#include "runtime/music.h"
#include "runtime/screen/console.h"
#include "runtime/screen/end_of_run.h"
#include "state/errors.h"
#include "state/session.h"

namespace {

constexpr int kExitNormal = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitBreak = 130;

constexpr const char* kHelp =
    "VX-DOS: a command prompt that chats in Traditional Chinese.\n"
    "  --charset NAME   the terminal's character set (default: the locale's)\n"
    "  --sound MODE     auto (the sound device, else silent), off, or FILE.wav\n"
    "  --help, --version\n"
    "Type qvx-dos to quit. The program reads vx.dat and vx.ph in the directory it starts in.\n";

// A start-up check that fails: its message on a line of its own, nothing else.
int failStartup(const char* message) {
  std::printf("\n%s\n", message);
  return kExitError;
}

// The exit status; a run ended by a signal ends the program by that signal.
int runDialogue(vx::Charset& charset, vx::ToneSink& sink, int& endedBySignal) {
  vx::HostTerminal host = vx::openHostTerminal(charset);
  vx::Console console(*host.terminal);
  vx::LocaleText localeText;
  vx::Channels files([&localeText](const vx::Big5Text& name) { return localeText.fromBig5(name); });
  vx::SystemShell shell(localeText);
  vx::SystemClock clock;
  vx::MusicPlayer music(sink);
  vx::Session session(console, files, shell, clock, music);
  session.indexDirectory = vx::indexCacheDirectory();
  int status = kExitNormal;
  try {
    vx::runProgram(session);
  } catch (const vx::RunEnded&) {
    status = kExitNormal;
  } catch (const vx::RunError& error) {
    vx::reportError(console, error);
    status = kExitError;
  } catch (const vx::RunBroken&) {
    vx::reportBreak(console);
    status = kExitBreak;
  } catch (const vx::RunSignalled& ended) {
    console.lineBreak();
    endedBySignal = ended.signal;
  }
  files.closeAll();
  music.stop();
  if (status != kExitNormal) vx::requestKeyIfWatched(console);
  host.screen->resetColour();
  host.screen->flush();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  auto options = vx::parseHostOptions(argc, argv);
  if (!options) {
    std::fputs(vx::kUsage, stderr);
    return kExitUsage;
  }
  if (options->help) {
    std::fputs(vx::kUsage, stdout);
    std::fputs(kHelp, stdout);
    return kExitNormal;
  }
  if (options->version) {
    std::puts("VX-DOS Version 1.0");
    return kExitNormal;
  }
  std::string charsetName = options->charset.empty() ? nl_langinfo(CODESET) : options->charset;
  auto charset = vx::Charset::open(charsetName);
  if (!charset || !charset->canShowChinese())
    return failStartup("Requires CSI Chinese System Environment");
  std::string soundError;
  auto sink = vx::makeToneSink(options->sound, soundError);
  if (!sink) {
    std::fprintf(stderr, "%s\n", soundError.c_str());
    return kExitUsage;
  }
  try {
    int endedBySignal = 0;
    int status = runDialogue(*charset, *sink, endedBySignal);
    if (endedBySignal) vx::endBySignal(endedBySignal);
    return status;
  } catch (const std::bad_alloc&) {
    return failStartup(charset->fromUtf8("主記憶體空間不足").c_str());
  }
}
