#include "platform/terminal/tty_terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iterator>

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

// A program run before may have asked for pasted text between brackets.
constexpr std::string_view kPastesUnbracketed = "\x1b[?2004l";

}  // namespace

TtyTerminal::TtyTerminal(int inputFd, ScreenOutput& screen, Charset& charset, bool colours,
                         TerminalKind kind, LineHistory* history)
    : fd_(inputFd),
      screen_(screen),
      kind_(std::move(kind)),
      rowsOnResize_(kind_.rowsOnResize),
      history_(history),
      raw_(inputFd),
      signals_(colours),
      decoder_(charset, raw_.eraseByte(), sequenceWaitFrom(std::getenv("ESCDELAY"))) {}

TtyTerminal::~TtyTerminal() { releaseKeyboard(); }

// Raw before the prompt shows, and raw until a command or the end of the run: keys typed while
// the program is busy (a tune, say) wait unseen for the editor, Enter included, instead of being
// echoed and line-edited by the terminal.
void TtyTerminal::takeKeyboard() {
  if (!keyboard_) {
    signals_.setReading(true);
    enterRaw();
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
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) < 0 || size.ws_col == 0) return kScreenWidth;
  return size.ws_col;
}

std::size_t TtyTerminal::bytesInTerminal() const {
  int waiting = 0;
  return ioctl(fd_, FIONREAD, &waiting) == 0 ? static_cast<std::size_t>(waiting) : 0;
}

// A line feed typed while a command ran is the Enter key: the terminal's own mode turned its
// carriage return into a line feed (ICRNL) as it came.
ssize_t TtyTerminal::readByte(char& byte) {
  ssize_t n = ::read(fd_, &byte, 1);
  bytesWaiting_ = n == 1 && bytesWaiting_ > 0 ? bytesWaiting_ - 1 : 0;
  if (n == 1 && cookedBytes_ > 0) {
    --cookedBytes_;
    if (byte == '\n') byte = '\r';
  }
  return n;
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
  ssize_t n = readByte(byte);
  if (n > 0) {
    decoder_.feed(std::string_view(&byte, 1));
    return Wake::Bytes;
  }
  // Raw, the terminal has no end of input but a hang-up, whose SIGHUP may still be on its way.
  if (n == 0 || errno == EIO) {
    endingSignal_ = SIGHUP;
    return Wake::Ended;
  }
  if (errno != EINTR && errno != EAGAIN) return Wake::Ended;
  return std::nullopt;
}

TtyTerminal::Wake TtyTerminal::awaitBytes(EditorRenderer* renderer) {
  if (bytesWaiting_ > 0)
    if (auto wake = readWaitingByte()) return *wake;
  for (;;) {
    auto rest = decoder_.waitForRest();
    pollfd fds[2] = {{fd_, POLLIN, 0}, {signals_.wakeFd(), POLLIN, 0}};
    int ready = poll(fds, 2, rest ? static_cast<int>(rest->count()) : -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Wake::Ended;
    if (ready == 0) {
      decoder_.giveUpWaiting();
      return Wake::Bytes;
    }
    if (fds[1].revents & POLLIN) {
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
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      bytesWaiting_ = bytesInTerminal();
      if (auto wake = readWaitingByte()) return *wake;
    }
  }
}

TypedLine TtyTerminal::readLine(int column) {
  takeKeyboard();
  LineEditor editor(!kind_.movesCursor, history_ ? &history_->lines() : nullptr);
  EditorRenderer renderer(screen_, row_, column, columns(), kind_.movesCursor);
  bool beep = false;
  for (;;) {
    while (auto key = decoder_.next()) {
      LineEditor::Outcome outcome = editor.apply(*key);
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
      beep = beep || outcome == LineEditor::Outcome::Beep;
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
  tcflush(fd_, TCIFLUSH);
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
  cookedBytes_ = bytesInTerminal();
  if (!kind_.movesCursor) return std::nullopt;
  auto position = cursorPosition();
  if (!position) return std::nullopt;
  return position->column;
}

// Keys typed while the answer is on its way go on to the editor; a terminal that does not
// answer soon leaves the position unknown.
std::optional<CursorPosition> TtyTerminal::cursorPosition() {
  screen_.writeControl("\x1b[6n");
  screen_.flush();
  decoder_.awaitCursorReport();
  auto deadline = std::chrono::steady_clock::now() + kReportWait;
  for (;;) {
    if (auto position = decoder_.takeCursorReport()) return position;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd fd{fd_, POLLIN, 0};
    int ready = left.count() > 0 ? poll(&fd, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    char byte;
    if (ready <= 0 || readByte(byte) != 1) break;
    decoder_.feed(std::string_view(&byte, 1));
  }
  decoder_.stopAwaitingCursorReport();
  return std::nullopt;
}

}  // namespace vx
