/*
 * Measures one dictionary load in a process of its own. probeStart forks and executes this same
 * binary with the probe flag; there runProbe loads the table, teaches a word if told to, and
 * prints five numbers. probeStart reads them from a pipe by position, so the printf and the
 * extraction must change together.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_tables.h"
#include "dictionary/word_store.h"
#include "dictionary/word_table.h"
#include "support/dialogue.h"

namespace vx::bench {

namespace {

constexpr const char* kProbeFlag = "--probe-start";

// A figure of /proc/self/status or smaps_rollup, in bytes.
double kilobytesField(const char* file, const char* name) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // "VmHWM:   1234 kB" gives 1263616: stod skips the blanks and stops at the unit.
    if (line.rfind(name, 0) == 0) return 1024.0 * std::stod(line.substr(std::strlen(name)));
  }
  return 0;
}

}  // namespace

bool runProbe(int argc, char** argv) {
  if (argc != 5 || std::strcmp(argv[1], kProbeFlag) != 0) return false;
  // Still true, as the probe was asked for: nothing is printed, and the parent's figures stay
  // zero.
  if (chdir(argv[2]) != 0) return true;
  // Anonymous memory only: the pages of a freshly written index file still count as dirty in the
  // page cache for a while, though the run never writes them.
  double privateBefore = kilobytesField("/proc/self/status", "RssAnon:");
  testing::Dialogue dialogue;
  dialogue.session.indexDirectory = argv[3];
  auto since = [](auto started) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
        .count();
  };
  auto started = std::chrono::steady_clock::now();
  loadDictionary(dialogue.session);
  double loadMilliseconds = since(started);
  started = std::chrono::steady_clock::now();
  if (std::strcmp(argv[4], "teach") == 0) dialogue.say("\\\\ [probeword] [probe]"_ascii);
  double teachMilliseconds = since(started);
  double privateAfter = kilobytesField("/proc/self/status", "RssAnon:");
  std::printf("%f %f %f %f %zu\n", loadMilliseconds, teachMilliseconds,
              kilobytesField("/proc/self/status", "VmHWM:"), privateAfter - privateBefore,
              dialogue.session.state.dictionary->count());
  return true;
}

StartFigures probeStart(const std::string& directory, const std::string& cache, bool teach) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    execl("/proc/self/exe", "vx-bench", kProbeFlag, directory.c_str(), cache.c_str(),
          teach ? "teach" : "load", static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit leaves the stdio buffers inherited from the parent
    // unflushed.
    _exit(127);
  }
  // With the parent's own write end open, the read loop below would never see the end of the
  // output.
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(out[0]);
  waitpid(child, nullptr, 0);
  StartFigures figures;
  std::istringstream(text) >> figures.loadMilliseconds >> figures.teachMilliseconds >>
      figures.peakBytes >> figures.privateBytes >> figures.records;
  return figures;
}

}  // namespace vx::bench
