#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/terminal/host_names.h"
#include "platform/terminal/name_completion.h"
#include "platform/text/locale_text.h"
#include "state/big5_literal.h"
#include "support/temp_directory.h"

// What Tab costs in a directory of 100 000 names: the directory read, the names that match
// converted to Big5, sorted and completed as far as they agree, and the listing's rows laid out.

namespace vx {
namespace {

constexpr int kNames = 100000;

// Two directories of 100 000 names, made once for the run: `file-000000.txt` ... in one,
// `中文-000000`
// ... in the other.
struct LargeDirectories {
  LargeDirectories() {
    for (int i = 0; i < kNames; ++i) {
      char number[16];
      std::snprintf(number, sizeof number, "%06d", i);
      for (const std::string& full : {ascii.pathOf("file-" + std::string(number) + ".txt"),
                                      chinese.pathOf("中文-" + std::string(number))}) {
        int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) ::close(fd);
      }
    }
  }
  testing::TempDirectory ascii;
  testing::TempDirectory chinese;
};

LargeDirectories& largeDirectories() {
  static LargeDirectories made;
  return made;
}

// The word `word` behind "cat " completed in a large directory: a path, as the user types it.
void completeIn(benchmark::State& run, const testing::TempDirectory& directory,
                const Big5Text& word, Completion::Kind expected) {
  LocaleText text;
  HostNames names(text, ShellSyntax::Posix);
  NameCompleter completer(names, ShellSyntax::Posix);
  Big5Text line = "cat "_ascii + Big5Text(directory.path()) + "/"_ascii + word;
  std::size_t choices = 0;
  for (auto _ : run) {
    Completion completion = completer.complete(line, line.size());
    if (completion.kind != expected) run.SkipWithError("not the completion expected");
    choices = completion.choices.size();
    benchmark::DoNotOptimize(completion);
  }
  run.counters["names"] = static_cast<double>(choices);
}

void BM_TabCompletesOneOf100000Names(benchmark::State& run) {
  completeIn(run, largeDirectories().ascii, "file-042173"_ascii, Completion::Kind::Whole);
}
BENCHMARK(BM_TabCompletesOneOf100000Names)->Unit(benchmark::kMillisecond);

void BM_TabCompletesTenOf100000Names(benchmark::State& run) {
  completeIn(run, largeDirectories().ascii, "file-04217"_ascii, Completion::Kind::Several);
}
BENCHMARK(BM_TabCompletesTenOf100000Names)->Unit(benchmark::kMillisecond);

// Every ASCII name matches: all 100 000 are converted, sorted and compared.
void BM_TabMatchesAll100000AsciiNames(benchmark::State& run) {
  completeIn(run, largeDirectories().ascii, "file"_ascii, Completion::Kind::Several);
}
BENCHMARK(BM_TabMatchesAll100000AsciiNames)->Unit(benchmark::kMillisecond);

void BM_TabMatchesAll100000ChineseNames(benchmark::State& run) {
  completeIn(run, largeDirectories().chinese, big5("中"), Completion::Kind::Several);
}
BENCHMARK(BM_TabMatchesAll100000ChineseNames)->Unit(benchmark::kMillisecond);

// The second Tab's listing of 100 000 names laid out in rows for an 80-column terminal.
void BM_ListingOf100000NamesLaidOut(benchmark::State& run) {
  std::vector<Big5Text> names;
  for (int i = 0; i < kNames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "file-%06d.txt", i);
    names.emplace_back(std::string(name));
  }
  for (auto _ : run) benchmark::DoNotOptimize(listingRows(names, 80));
}
BENCHMARK(BM_ListingOf100000NamesLaidOut)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx
