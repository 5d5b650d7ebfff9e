// The program's start as a user meets it, measured from outside: the whole process, from its
// start to its end on the first prompt's qvx-dos, on the benchmark's tables, with an empty cache
// and with the table seen before, each beside the start on an empty table; its resident memory
// at the prompt; the size of the index file it keeps.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_tables.h"
#include "support/temp_directory.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  double milliseconds = 0;
  double residentBytes = 0;  // at the first prompt, when asked for
};

// Reads what the program writes until `stop` has come, or to its end when `stop` is 0.
void readOutput(int fd, char stop) {
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
    if (stop && std::memchr(buffer, stop, static_cast<std::size_t>(got))) return;
}

double residentBytesOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return 1024.0 * std::stod(line.substr(6));
  return 0;
}

// One run of the program on the table in `data`, its index kept under `cacheHome`.
ProgramRun runProgram(const std::string& data, const std::string& cacheHome, bool resident) {
  int input[2], output[2];
  if (::pipe(input) != 0 || ::pipe(output) != 0) return {};
  auto started = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(input[0], 0);
    ::dup2(output[1], 1);
    ::close(input[1]);
    ::close(output[0]);
    ::setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
    ::execl(bench::programUnderTest(), "vx-dos", "--data", data.c_str(), "--sound", "off",
            "--charset", "UTF-8", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(output[1]);
  ProgramRun run;
  if (resident) {
    readOutput(output[0], '>');  // the prompt
    run.residentBytes = residentBytesOf(child);
  }
  [[maybe_unused]] ssize_t written = ::write(input[1], "qvx-dos\n", 8);
  ::close(input[1]);
  readOutput(output[0], 0);
  ::close(output[0]);
  ::waitpid(child, nullptr, 0);
  run.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return run;
}

double indexBytes(const std::string& cacheHome) {
  double bytes = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(cacheHome + "/vx-dos", error))
    if (entry.path().extension() == ".idx") bytes += static_cast<double>(entry.file_size());
  return bytes;
}

void programStart(benchmark::State& run, bool seenBefore) {
  if (!bench::haveTable(run, run.range(0))) return;
  std::string table = bench::tableDirectory(run.range(0));
  testing::TempDirectory scratch;
  scratch.write("vx.dat", "");
  scratch.write("vx.ph", "\"\"\r\n");
  std::string cache = scratch.pathOf("cache");
  std::string emptyCache = scratch.pathOf("empty-cache");
  if (seenBefore) runProgram(table, cache, false);
  double overEmpty = 0;
  for (auto _ : run) {
    if (!seenBefore) fs::remove_all(cache);
    ProgramRun start = runProgram(table, cache, false);
    run.SetIterationTime(start.milliseconds / 1000);
    overEmpty += start.milliseconds - runProgram(scratch.path(), emptyCache, false).milliseconds;
  }
  // The least of a few, as the other loads of the machine only ever add to it.
  double resident = 1e18;
  for (int i = 0; i < 5; ++i) {
    if (!seenBefore) fs::remove_all(cache);
    resident = std::min(resident, runProgram(table, cache, true).residentBytes);
  }
  run.counters["over_empty_ms"] = overEmpty / static_cast<double>(run.iterations());
  run.counters["resident_MiB"] = resident / (1 << 20);
  run.counters["index_MB"] = indexBytes(cache) / 1e6;
  run.counters["table_MB"] = static_cast<double>(fs::file_size(table + "/vx.dat")) / 1e6;
}

void BM_ProgramStartFirstTime(benchmark::State& run) { programStart(run, false); }
void BM_ProgramStartSeenBefore(benchmark::State& run) { programStart(run, true); }
BENCHMARK(BM_ProgramStartFirstTime)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramStartSeenBefore)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx
