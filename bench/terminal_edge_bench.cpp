#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench_tables.h"
#include "dictionary/word_table.h"
#include "dispatch/dispatcher.h"
#include "platform/terminal/editor_renderer.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/line_editor.h"
#include "platform/terminal/pipe_terminal.h"
#include "platform/terminal/screen_output.h"
#include "platform/text/charset.h"
#include "runtime/files/channels.h"
#include "runtime/music.h"
#include "runtime/screen/console.h"
#include "state/session.h"
#include "support/current_directory.h"
#include "support/fake_services.h"
#include "support/temp_directory.h"

// What the terminal's edge costs: the program's texts converted to a UTF-8 terminal's bytes and
// written out (to /dev/null), as a user's screen gets them.

namespace vx {
namespace {

struct NullScreen {
  NullScreen() : fd(open("/dev/null", O_RDWR)), charset(*Charset::open("UTF-8")) {}
  ~NullScreen() { close(fd); }
  int fd;
  Charset charset;
  ScreenOutput screen{fd, charset, true, true};
};

// The 255-byte translation request answered and printed, with the word table of 10^6 records.
void BM_TranslatePrintedToAUtf8Terminal(benchmark::State& run) {
  if (!bench::haveTable(run, run.range(0))) return;
  testing::TempDirectory scratch;
  testing::CurrentDirectory moved(bench::tableDirectory(run.range(0)));
  NullScreen out;
  PipeTerminal terminal(out.fd, out.screen, out.charset, true);
  testing::FakeShell shell;
  testing::FixedClock clock;
  testing::RecordingToneSink tones;
  Channels files;
  Console console{terminal};
  MusicPlayer music{tones};
  Session session{console, files, shell, clock, music};
  session.indexDirectory = scratch.path() + "/cache";
  loadDictionary(session);
  for (auto _ : run) {
    session.state.inputLine = bench::requestLine();
    dispatchLine(session);
    console.flush();
  }
}
BENCHMARK(BM_TranslatePrintedToAUtf8Terminal)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// One key on a line of 100 Chinese characters: decoded, applied, and the line drawn again, the
// cursor walking left and right across it.
void BM_KeyOnALineOf100Characters(benchmark::State& run) {
  NullScreen out;
  KeyDecoder decoder(out.charset, 0x7F, sequenceWaitFrom(nullptr));
  LineEditor editor;
  EditorRenderer renderer(out.screen, Big5Text(std::string("C:\\>")), 4, 80, true);
  std::string typed;
  for (int i = 0; i < 100; ++i) typed += i % 2 ? "學" : "生";
  decoder.feed(typed);
  while (auto key = decoder.next()) editor.apply(*key);
  renderer.draw(editor.text(), editor.cursor());
  out.screen.flush();
  int step = 0;
  for (auto _ : run) {
    decoder.feed(step++ % 200 < 100 ? "\x1b[D" : "\x1b[C");
    while (auto key = decoder.next()) editor.apply(*key);
    renderer.draw(editor.text(), editor.cursor());
    out.screen.flush();
  }
}
BENCHMARK(BM_KeyOnALineOf100Characters)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vx
