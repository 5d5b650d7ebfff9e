/*
 * Reads the command line into a HostOptions laid over the one passed in, and holds the text of the
 * help screen. parseHostOptions takes the arguments from left to right, so a later option replaces
 * an earlier one and both replace what the caller supplied. Whatever it cannot accept goes to
 * notUnderstood, which throws, so a caller never gets half-read options back. The values
 * themselves are stored as written, with no check beyond their not being empty.
 */
#include "platform/setup/host_options.h"

#include <optional>
#include <string_view>

#include "state/errors.h"

namespace vx {

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be private to one source file. The adjacent literals join into one string, so
// each line needs its own \n, and a backslash to be shown is written twice.
const char* const kHelp =
    "A command prompt that chats in Traditional Chinese, translates English word by word and\n"
    "learns new words; every other line runs in the shell.\n"
    "\n"
    "Options:\n"
    "  --charset NAME  the terminal's character set, any name iconv knows (default: the locale's)\n"
    "  --sound MODE    the tune: auto (the sound device, else silence), off, or FILE.wav to write\n"
    "  --data DIR      read and teach the word table vx.dat (with vx.ph) in DIR\n"
    "  --history       Up and Down walk the lines typed before, also in earlier runs\n"
    "  --no-history    no history, whatever the config file says\n"
    "  --complete      Tab completes the word before the cursor: a file or directory name (also\n"
    "                  after / and ~/), and the first word also a command on PATH; a second Tab\n"
    "                  lists the names when there are several (default: Tab types blanks up to\n"
    "                  the next multiple of 8 bytes, as the DOS editor did)\n"
    "  --no-complete   Tab types blanks, whatever the config file says\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Files:\n"
    "  vx.dat, vx.ph   the word table and the directory prefix teaching writes under; taken\n"
    "                  from --data DIR, else the start directory when it holds a vx.dat, else\n"
    "                  $XDG_DATA_HOME/vx-dos (~/.local/share/vx-dos), made on first use from\n"
    "                  the installed sample in share/vx-dos/sample\n"
    "  config          $XDG_CONFIG_HOME/vx-dos/config (~/.config/vx-dos/config): a line\n"
    "                  name = value for each long option (charset, sound, data from / or ~/,\n"
    "                  and history or complete = on or off); a line beginning with # is a\n"
    "                  comment; the command line wins over it; used only from a directory the\n"
    "                  user owns and nobody else may write, as are the history and its directory\n"
    "  history         $XDG_STATE_HOME/vx-dos/history (~/.local/state/vx-dos/history): the\n"
    "                  newest 1000 lines typed, kept with --history or history = on\n"
    "\n"
    "Environment:\n"
    "  COMSPEC         the shell that runs the other lines (default /bin/sh)\n"
    "  NO_COLOR        when set and not empty, no colours\n"
    "  ESCDELAY        milliseconds the rest of a key's sequence may take (default 100)\n"
    "  TERM            the terminal's type; one without cursor addressing (dumb) gets no\n"
    "                  colours and the line is edited at its end\n"
    "  LC_ALL, LC_CTYPE, LANG  the locale, whose character set is the terminal's\n"
    "  XDG_DATA_HOME   where the user's own word table lives\n"
    "  XDG_CACHE_HOME  where the compiled indexes of large word tables are kept\n"
    "  XDG_CONFIG_HOME, XDG_STATE_HOME  where the config file and the history are\n"
    "\n"
    "Exit status:\n"
    "  0    after qvx-dos or the greeting limit\n"
    "  1    after an error report or a failed start-up check\n"
    "  2    a command line or a config file line not understood or not honoured (the\n"
    "       file and line named), or a WAV file that cannot be written\n"
    "  130  after Ctrl+C\n"
    "\n"
    "At the prompt: qvx-dos quits, ver shows the version. A line with a comma in it is asked for\n"
    "again; to type a comma, put the whole line between double quotes: \"Washington, D.C.||\".\n"
    "  I like music||                   translates a line word by word: > 我喜歡音樂\n"
    "  \\\\ ㄟ..[ruler] 就是 [尺] 的意思  teaches a word: ruler|| then gives > 尺\n"
    "See vx-dos(1).\n";

namespace {

// Ends the parse by throwing; kUsage brings its own line end, so none is added after it.
[[noreturn]] void notUnderstood(const std::string& problem) {
  throw StartupFailure{StartupFailure::Kind::CommandLine,
                       "vx-dos: " + problem + "\n" + std::string(kUsage)};
}

}  // namespace

// `options` is a copy, so the caller's own object stays as it was even when the parse throws
// halfway.
HostOptions parseHostOptions(int argc, char** argv, HostOptions options) {
  for (int i = 1; i < argc; ++i) {
    // A view, so that == below compares the characters and not the pointers; it stays valid
    // because the argv strings outlive the loop.
    std::string_view arg = argv[i];
    // Nothing when `arg` is not `name`; an empty value when the value is missing.
    auto valueOf = [&](std::string_view name) -> std::optional<std::string> {
      // Moves the loop's own index on, so the value is not read again as an option. The next
      // argument is taken whatever it looks like: `--data --help` sets data to "--help" and shows
      // no help.
      if (arg == name) return i + 1 < argc ? std::string(argv[++i]) : std::string();
      // For `--data=/x` the name has 6 characters, arg[6] is '=' and the value starts at 7: "/x".
      // `--database` has 'b' there and does not match. The size test keeps the index inside the
      // view.
      if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=')
        return std::string(arg.substr(name.size() + 1));
      // Leaves `i` untouched, so the chain below can try the next name on the same argument.
      return std::nullopt;
    };
    // A value left out and one left blank (`--sound=`) both arrive here as an empty string and are
    // refused alike.
    auto nonEmpty = [](std::string_view name, const std::string& value) {
      if (value.empty()) notUnderstood("option " + std::string(name) + " needs a value");
      return value;
    };
    // Only noted, and the parse goes on: an argument after it that is not understood still fails
    // the start.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--history") {
      // Off has a spelling too, because `options` may come in with history already on.
      options.history = true;
    } else if (arg == "--no-history") {
      options.history = false;
    } else if (arg == "--complete" || arg == "--no-complete") {
      // One branch serves both spellings; the comparison gives true for `--complete` and false for
      // `--no-complete`.
      options.complete = arg == "--complete";
    } else if (auto charset = valueOf("--charset")) {
      options.charset = nonEmpty("--charset", *charset);
    } else if (auto sound = valueOf("--sound")) {
      options.sound = nonEmpty("--sound", *sound);
    } else if (auto data = valueOf("--data")) {
      options.data = nonEmpty("--data", *data);
    } else {
      // Only the wording depends on the dash: `-x` is an unknown option, `x` an unexpected
      // argument. `--history=on` ends here as well, since the switches are matched whole.
      notUnderstood((arg.starts_with("-") ? "unknown option " : "unexpected argument ") +
                    std::string(arg));
    }
  }
  return options;
}

}  // namespace vx
