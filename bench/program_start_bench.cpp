#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_tables.h"

extern char** environ;

namespace vx::bench {
namespace {

// A whole process as a user's shell starts it, its input from a file and its output to
// /dev/null, until it has ended.
void startAndWait(benchmark::State& run, std::vector<std::string> arguments,
                  const std::string& input) {
  char inputPath[] = "/tmp/vx-bench-input-XXXXXX";
  int inputFd = mkstemp(inputPath);
  unlink(inputPath);
  if (inputFd < 0 || write(inputFd, input.data(), input.size()) < 0) {
    run.SkipWithError("no input file");
    return;
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  double childSeconds = 0;
  for (auto _ : run) {
    lseek(inputFd, 0, SEEK_SET);
    pid_t child;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      run.SkipWithError("cannot start");
      break;
    }
    int status;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    childSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  }
  // The process's own CPU time, which other load on the machine disturbs less than the clock.
  run.counters["child_cpu_us"] =
      benchmark::Counter(childSeconds * 1e6 / static_cast<double>(run.iterations()));
  posix_spawn_file_actions_destroy(&actions);
  close(inputFd);
}

// The floor: a process that does nothing.
void BM_StartTrue(benchmark::State& run) { startAndWait(run, {"/bin/true"}, ""); }
BENCHMARK(BM_StartTrue)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The program with the sample table, piped: its banner, the first prompt, the quit command.
void BM_StartProgramToThePromptAndOut(benchmark::State& run) {
  startAndWait(run,
               {bench::programUnderTest(), "--charset", "UTF-8", "--sound", "off", "--data",
                std::string(VX_SOURCE_DIR) + "/data"},
               "qvx-dos\n");
}
BENCHMARK(BM_StartProgramToThePromptAndOut)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vx::bench
