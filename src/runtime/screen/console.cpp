#include "runtime/screen/console.h"

#include "runtime/field_rules.h"
#include "runtime/number_format.h"
#include "state/big5_literal.h"
#include "state/errors.h"

namespace vx {

namespace {
const Big5Literal kRedoFromStart = "重新再作"_big5;
const Big5Literal kLineTooLong = "這行超過 255 個位元組,輸入列放不下,這次不執行了"_big5;
}  // namespace

void Console::printItem(const Big5Text& text, TextOrigin origin) {
  terminal_.write(screen_.startItem());
  if (origin == TextOrigin::Outside)
    writeCharacters(text.bytes());
  else
    terminal_.write(screen_.layOut(text.bytes()));
}

// Every byte of `text` a character: runs of them go out as they are, with the model's own line
// breaks between them as the only controls.
void Console::writeCharacters(std::string_view text) {
  std::string run;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = characterLengthAt(text, i);
    std::string lineBreak = screen_.placeCharacter(static_cast<int>(length));
    if (!lineBreak.empty()) {
      terminal_.writeShown(run);
      run.clear();
      terminal_.write(lineBreak);
    }
    run += text.substr(i, length);
    i += length;
  }
  terminal_.writeShown(run);
}

void Console::printLine(const Big5Text& text, TextOrigin origin) {
  printItem(text, origin);
  lineBreak();
}

void Console::printContinuing(const Big5Text& text, TextOrigin origin) { printItem(text, origin); }

void Console::printZoned(const Big5Text& text) {
  printItem(text, TextOrigin::Program);
  terminal_.write(screen_.nextZone());
}

void Console::printNumber(Single value) { printItem(numberText(value), TextOrigin::Program); }

void Console::setForeground(int colour) {
  if (colour < 0 || colour > 31) raiseError(ErrorCode::IllegalFunctionCall);
  terminal_.setColour(colour);
}

void Console::waitForKey() { terminal_.waitForKey(); }

void Console::writeRaw(const Big5Text& text) { terminal_.write(screen_.layOut(text.bytes())); }

void Console::resumeAfterCommand(CommandEnd end) {
  std::optional<int> column = terminal_.resume();
  // The interrupt ends the line on a terminal, as DOS ended it behind its "^C".
  if (end == CommandEnd::Interrupted && terminal_.isWatched() && column != 0) {
    terminal_.write(screen_.lineBreak());
    return;
  }
  // Where the terminal cannot tell, the command is taken to have ended its line.
  if (column.value_or(0) < kScreenWidth)
    screen_.takeColumn(column.value_or(0));
  else
    terminal_.write(screen_.lineBreak());  // beyond the console's 80 columns
}

void Console::lineBreak() { terminal_.write(screen_.lineBreak()); }

std::optional<Big5Text> Console::inputFields(const Big5Text& prompt) {
  for (;;) {
    printContinuing(prompt);
    TypedLine typed = terminal_.readLine(screen_.column());
    if (typed.end == TypedLine::End::EndOfInput) raiseError(ErrorCode::InputPastEnd);
    // The typed line comes from outside the program too.
    if (typed.shown)
      screen_.layOut(typed.text.bytes(), false);
    else
      writeCharacters(typed.text.bytes());
    if (typed.end == TypedLine::End::Break) breakRun();
    lineBreak();
    if (typed.tooLong) {
      printLine(kLineTooLong);
      return std::nullopt;
    }
    if (auto fields = splitFields(typed.text); fields && fields->size() == 1)
      return fields->front();
    lineBreak();
    printLine(kRedoFromStart);
  }
}

}  // namespace vx
