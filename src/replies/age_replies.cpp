#include "replies/age_replies.h"

#include "runtime/numbers.h"
#include "runtime/screen/console.h"
#include "state/big5_literal.h"

namespace vx {

namespace {
constexpr double kOwnAge = 17;
}

void guessingGame(Session& session) {
  Console& console = session.console;
  console.printLine(big5("你猜呀!!"));
  session.state.guessAnswer = console.inputFields("YOU>");
  if (sameText(session.state.guessAnswer, "17")) console.printLine(big5("答對拉!!!"));
  console.printLine(big5("我17歲."));
}

void ageConversation(Session& session) {
  DialogueState& state = session.state;
  Console& console = session.console;
  state.ageText = pieceOf(state.inputLine, toInteger(state.scanPos + 2), 2);
  double age = numericValue(state.ageText);
  if (age != static_cast<double>(state.statedAge)) {
    if (state.ageChangeCount == 3) {
      console.printLine(big5("叫你不要說聽到沒...煩"));
      return;
    }
    if (state.ageChangeCount == 2) {
      console.printLine(big5("不用說了我不相信你"));
      state.ageChangeCount = 3;
      return;
    }
    if (state.ageChangeCount == 1) {
      console.printContinuing(big5("你不是"));
      console.printNumber(state.statedAge);
      console.printLine(big5("歲嗎?,你到底幾歲呀?"));
      state.ageChangeCount = 2;
      return;
    }
    state.ageChangeCount = state.ageChangeCount + 1;
  }
  if (age == kOwnAge)
    console.printLine(big5("跟我一樣,我也是17歲"));
  else if (age > kOwnAge)
    console.printLine(state.ageText + big5(",比我大"));
  else
    console.printLine(state.ageText + big5(",比我小"));
  state.statedAge = static_cast<Single>(age);
}

}  // namespace vx
