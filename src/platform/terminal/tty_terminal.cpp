#include "platform/terminal/tty_terminal.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "host/signal_numbers.h"
#include "platform/terminal/key_bindings.h"
#include "platform/terminal/line_editor.h"
#include "runtime/notices.h"
#include "runtime/screen/screen_model.h"
#include "state/errors.h"

namespace vx {

namespace {

// The controls behind which the cursor stands at the start of a row.
constexpr char kRowStarts[] = {byteOf(ScreenControl::LineBreak), byteOf(ScreenControl::Home),
                               byteOf(ScreenControl::Clear)};

constexpr auto kReportWait = std::chrono::milliseconds(250);
// A paste's bytes come all at once: a pause this long after them ends it.
constexpr auto kPastePause = std::chrono::milliseconds(100);

// A program run before may have asked for pasted text between brackets.
constexpr std::string_view kPastesUnbracketed = "\x1b[?2004l";

}  // namespace

TtyTerminal::TtyTerminal(int inputFd, ScreenOutput& screen, Charset& charset, bool colours,
                         TerminalKind kind, LineHistory* history, NameCompleter* completer)
    : fd_(inputFd),
      screen_(screen),
      kind_(std::move(kind)),
      rowsOnResize_(kind_.rowsOnResize),
      history_(history),
      completer_(completer),
      raw_(inputFd),
      signals_(colours),
      decoder_(charset, raw_.eraseByte(), sequenceWaitFrom(std::getenv("ESCDELAY"))) {}

TtyTerminal::~TtyTerminal() { releaseKeyboard(); }

// Raw before the prompt shows, and raw until a command or the end of the run: keys typed while
// the program is busy (a tune, say) wait unseen for the editor, Enter included, instead of being
// echoed and line-edited by the terminal. What the terminal holds then came in its own mode,
// before the first prompt as after a command.
void TtyTerminal::takeKeyboard() {
  if (!keyboard_) {
    signals_.setReading(true);
    enterRaw();
    cookedBytes_ = bytesInTerminal();
    keyboard_ = true;
  }
  screen_.flush();
}

// A command or the shell may have left the cursor keys in application mode, where their
// sequences would be taken for others, or pastes bracketed. The modes they are put in are the
// ones the shell expects, so nothing has to be undone when the keyboard is given back.
void TtyTerminal::enterRaw() {
  raw_.enter();
  bytesWaiting_ = 0;
  screen_.writeControl(kind_.normalKeys);
  if (kind_.movesCursor) screen_.writeControl(kPastesUnbracketed);
}

int TtyTerminal::columns() const {
  int width = host::terminalColumns(fd_);
  return width > 0 ? width : kScreenWidth;
}

std::size_t TtyTerminal::bytesInTerminal() const { return host::bytesTyped(fd_); }

// A line feed typed while the terminal was in its own mode is the Enter key: the terminal's own
// mode turned its carriage return into a line feed (ICRNL) as it came.
host::ReadEnd TtyTerminal::readByte(char& byte) {
  host::BytesRead read = host::readBytes(fd_, &byte, 1);
  bool got = read.end == host::ReadEnd::Bytes;
  bytesWaiting_ = got && bytesWaiting_ > 0 ? bytesWaiting_ - 1 : 0;
  if (got && cookedBytes_ > 0) {
    --cookedBytes_;
    if (byte == '\n') byte = '\r';
  }
  return read.end;
}

void TtyTerminal::releaseKeyboard() {
  if (!keyboard_) return;
  raw_.leave();
  signals_.setReading(false);
  keyboard_ = false;
}

void TtyTerminal::write(std::string_view screenBytes) {
  screen_.write(screenBytes);
  std::size_t rowStart =
      screenBytes.find_last_of(std::string_view(kRowStarts, std::size(kRowStarts)));
  if (rowStart == std::string_view::npos)
    row_ += Big5Text(screenBytes);
  else
    row_ = Big5Text(screenBytes.substr(rowStart + 1));
}

void TtyTerminal::writeShown(std::string_view screenBytes) {
  screen_.writeShown(screenBytes);
  row_ += Big5Text(screenBytes);
}

void TtyTerminal::stopForShell(EditorRenderer* renderer) {
  if (renderer) renderer->finish();
  screen_.resetColour();
  screen_.flush();
  raw_.leave();
  TerminalSignals::stopProgram();
  // Continued: SIGCONT's note brings the redraw (none comes when the stop was refused).
  enterRaw();
  screen_.restoreColour();
}

void TtyTerminal::continueAfterStop(EditorRenderer* renderer) {
  enterRaw();
  if (renderer) renderer->redrawAll();
}

// One byte at a time: what follows the key that ends a read stays in the terminal for whoever
// reads next, a command run from the line, say.
std::optional<TtyTerminal::Wake> TtyTerminal::readWaitingByte() {
  char byte;
  switch (readByte(byte)) {
    case host::ReadEnd::Bytes:
      decoder_.feed(std::string_view(&byte, 1));
      return Wake::Bytes;
    case host::ReadEnd::End:
      // Raw, the terminal has no end of input but a hang-up, whose SIGHUP may still be on its way.
      endingSignal_ = SIGHUP;
      return Wake::Ended;
    case host::ReadEnd::Retry:
      return std::nullopt;
    case host::ReadEnd::Failed:
      return Wake::Ended;
  }
  return Wake::Ended;
}

TtyTerminal::Wake TtyTerminal::awaitBytes(EditorRenderer* renderer) {
  if (bytesWaiting_ > 0)
    if (auto wake = readWaitingByte()) return *wake;
  for (;;) {
    auto rest = decoder_.waitForRest();
    host::Readiness ready = host::awaitInput(fd_, signals_.wakeFd(), rest);
    if (ready.failed) return Wake::Ended;
    if (!ready.device && !ready.notes) {
      decoder_.giveUpWaiting();
      return Wake::Bytes;
    }
    if (ready.notes) {
      bool resized = false;
      while (int signal = signals_.take()) {
        if (signal == SIGINT) return Wake::Interrupt;
        if (signal == SIGTERM || signal == SIGHUP) {
          endingSignal_ = signal;
          return Wake::Ended;
        }
        if (signal == SIGTSTP) stopForShell(renderer);
        if (signal == SIGCONT) continueAfterStop(renderer);
        resized = resized || signal == SIGWINCH;
      }
      if (resized && renderer && kind_.movesCursor) {
        int width = columns();
        if (auto told = renderer->resize(width, cursorPosition(), rowsOnResize_))
          rowsOnResize_ = *told;
      }
    }
    if (ready.device) {
      bytesWaiting_ = bytesInTerminal();
      if (auto wake = readWaitingByte()) return *wake;
    }
  }
}

TypedLine TtyTerminal::readLine(int column) {
  takeKeyboard();
  LineEditor editor(!kind_.movesCursor, history_ ? &history_->lines() : nullptr, completer_);
  EditorRenderer renderer(screen_, row_, column, columns(), kind_.movesCursor);
  bool beep = false;
  bool followed = false;  // more bytes were there when the last key was taken
  for (;;) {
    while (auto key = decoder_.next()) {
      bool cameFollowing = std::exchange(followed, inputPending() || decoder_.holdsMore());
      LineEditor::Outcome outcome = editor.apply(*key);
      // Typed by hand, a key past the line's end only beeps; cut short, a pasted line could run
      // as a shorter, different command, so it is refused whole.
      if (outcome == LineEditor::Outcome::Full && (key->pasted || cameFollowing || followed)) {
        renderer.draw(editor.text(), editor.cursor(), false);
        renderer.finish();
        dropRestOfPastedLine(key->pasted);
        return {TypedLine::End::Enter, editor.text(), true, true};
      }
      if (outcome == LineEditor::Outcome::Accepted || outcome == LineEditor::Outcome::Broken) {
        renderer.draw(editor.text(), editor.cursor(), beep);
        renderer.finish();
        if (history_ && outcome == LineEditor::Outcome::Accepted)
          if (std::optional<std::string> notice = history_->add(editor.text())) {
            // The line for the user starts a row of its own, not behind the typed line.
            screen_.writeControl("\r\n");
            screen_.flush();
            notify(*notice);
          }
        auto end = outcome == LineEditor::Outcome::Accepted ? TypedLine::End::Enter
                                                            : TypedLine::End::Break;
        return {end, editor.text(), true};
      }
      if (outcome == LineEditor::Outcome::Listed)
        renderer.showBelow(listingRows(editor.listing(), renderer.columns()));
      beep = beep || outcome == LineEditor::Outcome::Beep || outcome == LineEditor::Outcome::Full;
    }
    // Everything that arrives at once (a paste, an input method's burst) is drawn once.
    if (!inputPending()) {
      renderer.draw(editor.text(), editor.cursor(), beep);
      beep = false;
    }
    Wake wake = awaitBytes(&renderer);
    if (wake == Wake::Bytes) continue;
    renderer.finish();
    if (wake == Wake::Interrupt) return {TypedLine::End::Break, editor.text(), true};
    if (endingSignal_) throw RunSignalled{endingSignal_};
    return {TypedLine::End::EndOfInput, {}, false};
  }
}

// Up to the pasted line's end, the end of the paste, or a pause in its bytes; a signal leaves
// the rest for the next line.
void TtyTerminal::dropRestOfPastedLine(bool bracketed) {
  for (;;) {
    while (auto key = decoder_.next()) {
      if (key->pasted != bracketed) {
        decoder_.giveBack(std::move(*key));
        return;
      }
      if (editOf(*key).action == KeyAction::Enter) return;
    }
    if (!inputPending()) {
      auto rest = decoder_.waitForRest();
      host::Readiness ready = host::awaitInput(fd_, signals_.wakeFd(),
                                               rest ? std::max(*rest, kPastePause) : kPastePause);
      if (ready.failed || ready.notes) return;
      if (!ready.device) {
        if (!rest) return;
        decoder_.giveUpWaiting();
        continue;
      }
      bytesWaiting_ = bytesInTerminal();
    }
    if (auto wake = readWaitingByte(); wake && *wake != Wake::Bytes) return;
  }
}

void TtyTerminal::waitForKey() {
  takeKeyboard();
  while (!decoder_.next()) {
    Wake wake = awaitBytes(nullptr);
    if (wake == Wake::Interrupt) breakRun();
    if (wake == Wake::Ended && endingSignal_) throw RunSignalled{endingSignal_};
    if (wake == Wake::Ended) return;
  }
}

void TtyTerminal::requestKey() {
  takeKeyboard();
  host::discardTyped(fd_);
  bytesWaiting_ = 0;
  decoder_.clear();
  cookedBytes_ = 0;
  // Interrupts that came before the request do not answer it; an ending signal does.
  while (int signal = signals_.take())
    if (signal == SIGTERM || signal == SIGHUP) return;
  for (;;) {
    if (awaitBytes(nullptr) != Wake::Bytes || decoder_.next()) return;
  }
}

void TtyTerminal::suspend() {
  screen_.resetColour();
  screen_.flush();
  releaseKeyboard();
  signals_.setCommandRunning(true);
}

std::optional<int> TtyTerminal::resume() {
  signals_.setCommandRunning(false);
  row_.clear();
  screen_.restoreColour();
  takeKeyboard();
  if (!kind_.movesCursor) return std::nullopt;
  auto position = cursorPosition();
  if (!position) return std::nullopt;
  return position->column;
}

// Keys typed while the answer is on its way go on to the editor; a terminal that does not
// answer soon leaves the position unknown.
std::optional<CursorPosition> TtyTerminal::cursorPosition() {
  // A terminal that left the last request unanswered is not asked again until that answer comes.
  if (decoder_.reportOwed()) return std::nullopt;
  screen_.writeControl("\x1b[6n");
  screen_.flush();
  decoder_.awaitCursorReport();
  auto deadline = std::chrono::steady_clock::now() + kReportWait;
  for (;;) {
    if (auto position = decoder_.takeCursorReport()) return position;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !host::awaitInput(fd_, -1, left).device) break;
    char byte;
    if (readByte(byte) != host::ReadEnd::Bytes) break;
    decoder_.feed(std::string_view(&byte, 1));
  }
  decoder_.stopAwaitingCursorReport();
  return std::nullopt;
}

}  // namespace vx
