#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "host/standard_streams.h"
#include "platform/clock/system_clock.h"
#include "platform/setup/config_file.h"
#include "platform/setup/data_directory.h"
#include "platform/setup/host_options.h"
#include "platform/shell/system_shell.h"
#include "platform/sound/sound_choice.h"
#include "platform/terminal/host_names.h"
#include "platform/terminal/host_terminal.h"
#include "platform/terminal/line_history.h"
#include "platform/terminal/name_completion.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/text/locale_text.h"
#include "prompt/run_program.h"
#include "runtime/files/channels.h"
#include "runtime/music.h"
#include "runtime/notices.h"
#include "runtime/screen/console.h"
#include "runtime/screen/end_of_run.h"
#include "state/big5_literal.h"
#include "state/errors.h"
#include "state/session.h"

namespace {

constexpr int kExitNormal = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitBreak = 130;

// The report of a start that cannot go on: the exit status.
int reportStartupFailure(const vx::StartupFailure& failure) {
  if (!failure.screenLine.empty()) {
    std::printf("\n%s\n", failure.screenLine.c_str());
    std::fflush(stdout);
  }
  std::fputs(failure.message.c_str(), stderr);
  return failure.kind == vx::StartupFailure::Kind::CommandLine ? kExitUsage : kExitError;
}

// The terminal's charset: --charset, else the locale's. One that cannot show Chinese, or does not
// keep ASCII bytes as they are, fails the start-up check, with a line that says what to do; one
// the config file named at `configPlace` is that line's failure.
vx::Charset terminalCharset(const vx::HostOptions& options, const std::string& configPlace) {
  bool named = !options.charset.empty();
  vx::LocaleCharset locale = vx::localeCharset();
  std::string name = named ? options.charset : locale.name;
  if (!named && !locale.uninstalledLocale.empty())
    std::fprintf(stderr, "vx-dos: the locale %s is not installed; taking its charset, UTF-8\n",
                 locale.uninstalledLocale.c_str());
  std::optional<vx::Charset> charset = vx::Charset::open(name);
  const char* problem = !charset                     ? "is no charset iconv knows"
                        : !charset->canShowChinese() ? "cannot show Chinese"
                        : !charset->keepsAscii()     ? "does not keep ASCII as it is"
                                                     : nullptr;
  if (!problem) return std::move(*charset);
  if (!configPlace.empty())
    throw vx::StartupFailure{
        vx::StartupFailure::Kind::CommandLine,
        "vx-dos: " + configPlace + ": charset " + name + " " + problem + "; try charset = UTF-8\n"};
  std::string advice = named ? "; try --charset UTF-8"
                             : "; use a UTF-8 locale (LANG=C.UTF-8, say) or --charset UTF-8";
  throw vx::StartupFailure{
      vx::StartupFailure::Kind::Check,
      "vx-dos: " + std::string(named ? "--charset " : "the locale's charset ") + name + " " +
          problem + advice + "\n",
      "Requires CSI Chinese System Environment"};
}

// The run until its end, and the report of that end: the exit status.
int runUntilTheEnd(vx::Session& session, const std::string& dataDirectory, int& endedBySignal) {
  vx::Console& console = session.console;
  try {
    session.files.setDataDirectory(dataDirectory);
    vx::runProgram(session);
  } catch (const vx::RunEnded&) {
    return kExitNormal;
  } catch (const vx::RunError& error) {
    vx::reportError(console, error);
    if (!error.note.empty()) {
      console.flush();
      std::fprintf(stderr, "%s\n", error.note.c_str());
    }
    return kExitError;
  } catch (const vx::RunBroken&) {
    vx::reportBreak(console);
    return kExitBreak;
  } catch (const vx::RunSignalled& ended) {
    console.lineBreak();
    endedBySignal = ended.signal;
  }
  return kExitNormal;
}

// What is left to show; the error that lost the screen, if it is lost now.
std::optional<int> finishScreen(vx::Console& console, vx::ScreenOutput& screen, int status) {
  try {
    if (status != kExitNormal) vx::requestKeyIfWatched(console);
    screen.resetColour();
    screen.flush();
  } catch (const vx::ScreenLost& lost) {
    return lost.error;
  }
  return std::nullopt;
}

// The exit status; a run ended by a signal ends the program by that signal.
int runDialogue(vx::Charset& charset, vx::Clock& clock, vx::ToneSink& sink,
                const std::string& dataDirectory, vx::LineHistory* history, bool complete,
                int& endedBySignal) {
  vx::LocaleText localeText(charset.foreignCharacters());
  vx::HostNames names(localeText, vx::kHostShellSyntax);
  vx::NameCompleter completer(names, vx::kHostShellSyntax);
  vx::HostTerminal host = vx::openHostTerminal(charset, history, complete ? &completer : nullptr);
  vx::Console console(*host.terminal);
  vx::Channels files([&localeText](const vx::Big5Text& name) { return localeText.fromBig5(name); });
  vx::SystemShell shell(localeText);
  vx::MusicPlayer music(sink);
  vx::Session session(console, files, shell, clock, music);
  session.indexDirectory = vx::indexCacheDirectory();
  int status = kExitError;
  std::optional<int> screenLost;
  try {
    status = runUntilTheEnd(session, dataDirectory, endedBySignal);
  } catch (const vx::ScreenLost& lost) {
    screenLost = lost.error;
  }
  files.closeAll();
  music.stop();
  if (!screenLost) screenLost = finishScreen(console, *host.screen, status);
  if (!screenLost || endedBySignal) return status;
  // A terminal that hangs up fails the writes, maybe before its SIGHUP comes: the run ends as the
  // hang-up's signal ends it, with nothing said to a terminal nobody sees.
  if (*screenLost == EIO && host.terminal->isWatched()) {
    endedBySignal = SIGHUP;
    return status;
  }
  // A closed pipe ends the run quietly, as its signal would.
  if (*screenLost != EPIPE)
    std::fprintf(stderr, "vx-dos: cannot write to the screen: %s\n", std::strerror(*screenLost));
  return kExitError;
}

}  // namespace

int main(int argc, char** argv) {
  vx::host::reserveStandardStreams();
  // What the floors below say beside the dialogue goes to stderr, a line each.
  vx::setNoticeSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  // The codeset and the characters' widths are all the program takes from the locale.
  std::setlocale(LC_CTYPE, "");
  try {
    // Parsed over no values at all, what the command line leaves empty it did not give.
    vx::HostOptions blank;
    blank.sound.clear();
    vx::HostOptions typed = vx::parseHostOptions(argc, argv, blank);
    if (typed.help) {
      std::fputs(vx::kUsage, stdout);
      std::fputs(vx::kHelp, stdout);
      return kExitNormal;
    }
    if (typed.version) {
      std::puts("VX-DOS Version 1.0");
      return kExitNormal;
    }
    // The command line wins over the config file.
    vx::ConfigOptions config = vx::readConfigFile(vx::configFilePath());
    vx::HostOptions options = vx::parseHostOptions(argc, argv, config.options);
    auto configPlace = [&](const char* name, const std::string& typedValue) {
      return typedValue.empty() ? config.placeOf(name) : std::string();
    };
    vx::Charset charset = terminalCharset(options, configPlace("charset", typed.charset));
    vx::convertLiterals();
    vx::SystemClock clock(vx::clockRateAsked());
    std::unique_ptr<vx::ToneSink> sink =
        vx::makeToneSink(options.sound, clock, configPlace("sound", typed.sound));
    vx::DataChoice data = vx::chooseDataDirectory(vx::hostDataPlaces(options.data));
    if (!data.problem.empty()) std::fprintf(stderr, "%s\n", data.problem.c_str());
    std::optional<vx::LineHistory> history;
    if (options.history) history.emplace(vx::historyFilePath(), charset);
    if (history && !history->problem().empty()) vx::notify(history->problem());
    try {
      int endedBySignal = 0;
      int status = runDialogue(charset, clock, *sink, data.directory, history ? &*history : nullptr,
                               options.complete, endedBySignal);
      if (endedBySignal) vx::endBySignal(endedBySignal);
      return status;
    } catch (const std::bad_alloc&) {
      return reportStartupFailure(
          {vx::StartupFailure::Kind::Check, {}, charset.fromUtf8("主記憶體空間不足")});
    }
  } catch (const vx::StartupFailure& failure) {
    return reportStartupFailure(failure);
  }
}
