#include "runtime/screen/console.h"

#include "runtime/field_rules.h"
#include "runtime/number_format.h"
#include "state/big5_literal.h"
#include "state/errors.h"

namespace vx {

namespace {
const Big5Literal kRedoFromStart = "重新再作";
}

void Console::printItem(const Big5Text& text) {
  std::string bytes = screen_.startItem();
  bytes += screen_.layOut(text);
  terminal_.write(bytes);
}

void Console::printLine(const Big5Text& text) {
  printItem(text);
  lineBreak();
}

void Console::printContinuing(const Big5Text& text) { printItem(text); }

void Console::printZoned(const Big5Text& text) {
  printItem(text);
  terminal_.write(screen_.nextZone());
}

void Console::printNumber(Single value) { printItem(numberText(value)); }

void Console::setForeground(int colour) {
  if (colour < 0 || colour > 31) raiseError(ErrorCode::IllegalFunctionCall);
  terminal_.setColour(colour);
}

void Console::waitForKey() { terminal_.waitForKey(); }

void Console::writeRaw(const Big5Text& text) { terminal_.write(screen_.layOut(text)); }

void Console::resumeAfterCommand() {
  std::optional<int> column = terminal_.resume();
  // Where the terminal cannot tell, the command is taken to have ended its line.
  if (column.value_or(0) < kScreenWidth)
    screen_.takeColumn(column.value_or(0));
  else
    terminal_.write(screen_.lineBreak());  // beyond the console's 80 columns
}

void Console::lineBreak() { terminal_.write(screen_.lineBreak()); }

Big5Text Console::inputFields(const Big5Text& prompt) {
  for (;;) {
    printContinuing(prompt);
    TypedLine typed = terminal_.readLine(screen_.column());
    if (typed.end == TypedLine::End::EndOfInput) raiseError(ErrorCode::InputPastEnd);
    std::string echo = screen_.layOut(typed.text, false);
    if (!typed.shown) terminal_.write(echo);
    if (typed.end == TypedLine::End::Break) breakRun();
    lineBreak();
    if (auto fields = splitFields(typed.text); fields && fields->size() == 1)
      return fields->front();
    lineBreak();
    printLine(kRedoFromStart);
  }
}

}  // namespace vx
