#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "platform/config_file.h"
#include "platform/data_directory.h"
#include "platform/host_options.h"
#include "platform/locale_text.h"
#include "platform/sound/sound_choice.h"
#include "platform/standard_descriptors.h"
#include "platform/system_clock.h"
#include "platform/system_shell.h"
#include "platform/terminal/host_terminal.h"
#include "platform/terminal/line_history.h"
#include "platform/terminal/terminal_signals.h"
#include "prompt/run_program.h"
#include "runtime/files/channels.h"
#include "runtime/music.h"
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

// A start-up check that fails: its message on a line of its own, nothing else.
int failStartup(const char* message) {
  std::printf("\n%s\n", message);
  return kExitError;
}

enum class CharsetProblem { Unknown, NoChinese, NoAscii };

// The start-up check's own message, then a line that says what to do about the charset.
int failCharsetCheck(const std::string& name, bool named, CharsetProblem kind) {
  int status = failStartup("Requires CSI Chinese System Environment");
  std::fflush(stdout);
  const char* problem = kind == CharsetProblem::Unknown     ? "is no charset iconv knows"
                        : kind == CharsetProblem::NoChinese ? "cannot show Chinese"
                                                            : "does not keep ASCII as it is";
  if (named)
    std::fprintf(stderr, "vx-dos: --charset %s %s; try --charset UTF-8\n", name.c_str(), problem);
  else
    std::fprintf(stderr,
                 "vx-dos: the locale's charset %s %s; use a UTF-8 locale (LANG=C.UTF-8, say) or "
                 "--charset UTF-8\n",
                 name.c_str(), problem);
  return status;
}

// The run until its end, and the report of that end: the exit status.
int runUntilTheEnd(vx::Session& session, const std::string& dataDirectory, int& endedBySignal) {
  vx::Console& console = session.console;
  try {
    session.files.setStartDirectory(dataDirectory);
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
int runDialogue(vx::Charset& charset, vx::ToneSink& sink, const std::string& dataDirectory,
                vx::LineHistory* history, int& endedBySignal) {
  vx::HostTerminal host = vx::openHostTerminal(charset, history);
  vx::Console console(*host.terminal);
  vx::LocaleText localeText(charset.foreignCharacters());
  vx::Channels files([&localeText](const vx::Big5Text& name) { return localeText.fromBig5(name); });
  vx::SystemShell shell(localeText);
  vx::SystemClock clock;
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
  // A closed pipe ends the run quietly, as its signal would.
  if (*screenLost != EPIPE)
    std::fprintf(stderr, "vx-dos: cannot write to the screen: %s\n", std::strerror(*screenLost));
  return kExitError;
}

}  // namespace

int main(int argc, char** argv) {
  vx::reserveStandardDescriptors();
  std::setlocale(LC_ALL, "");
  std::string problem;
  auto options = vx::parseHostOptions(argc, argv, problem);
  if (!options) {
    std::fprintf(stderr, "vx-dos: %s\n", problem.c_str());
    std::fputs(vx::kUsage, stderr);
    return kExitUsage;
  }
  if (options->help) {
    std::fputs(vx::kUsage, stdout);
    std::fputs(vx::kHelp, stdout);
    return kExitNormal;
  }
  if (options->version) {
    std::puts("VX-DOS Version 1.0");
    return kExitNormal;
  }
  // The command line wins over the config file.
  auto configured = vx::readConfigFile(vx::configFilePath(), problem);
  if (configured) options = vx::parseHostOptions(argc, argv, problem, *configured);
  if (!configured) {
    std::fprintf(stderr, "vx-dos: %s\n", problem.c_str());
    return kExitUsage;
  }
  vx::LocaleCharset locale = vx::localeCharset();
  std::string charsetName = options->charset.empty() ? locale.name : options->charset;
  if (options->charset.empty() && !locale.uninstalledLocale.empty())
    std::fprintf(stderr, "vx-dos: the locale %s is not installed; taking its charset, UTF-8\n",
                 locale.uninstalledLocale.c_str());
  auto charset = vx::Charset::open(charsetName);
  if (!charset || !charset->canShowChinese() || !charset->keepsAscii())
    return failCharsetCheck(charsetName, !options->charset.empty(),
                            !charset                     ? CharsetProblem::Unknown
                            : !charset->canShowChinese() ? CharsetProblem::NoChinese
                                                         : CharsetProblem::NoAscii);
  if (auto text = vx::convertLiterals()) {
    std::fprintf(stderr, "vx-dos: a text of the program has no Big5 form: %s\n", text->c_str());
    return kExitError;
  }
  std::string soundError;
  auto sink = vx::makeToneSink(options->sound, soundError);
  if (!sink) {
    std::fprintf(stderr, "%s\n", soundError.c_str());
    return kExitUsage;
  }
  vx::DataChoice data = vx::chooseDataDirectory(vx::hostDataPlaces(options->data));
  if (!data.problem.empty()) std::fprintf(stderr, "%s\n", data.problem.c_str());
  std::optional<vx::LineHistory> history;
  if (options->history) history.emplace(vx::historyFilePath(), *charset);
  if (history && !history->problem().empty())
    std::fprintf(stderr, "%s\n", history->problem().c_str());
  try {
    int endedBySignal = 0;
    int status =
        runDialogue(*charset, *sink, data.directory, history ? &*history : nullptr, endedBySignal);
    if (endedBySignal) vx::endBySignal(endedBySignal);
    return status;
  } catch (const std::bad_alloc&) {
    return failStartup(charset->fromUtf8("主記憶體空間不足").c_str());
  }
}
