#include "dictionary/teaching.h"

#include <algorithm>

#include "dictionary/record_field.h"
#include "dictionary/table_loader.h"
#include "dictionary/word_table.h"
#include "runtime/files/channels.h"
#include "runtime/numbers.h"
#include "runtime/screen/console.h"
#include "state/big5_literal.h"

namespace vx {

namespace {

constexpr int kTableChannel = 1;

// The texts of the first and the last closed bracket pair, each still ending with its "]".
// A "[" or "]" is seen at every byte, the second byte of a Chinese character included, and a
// pair left open runs on into the next teaching line.
void collectBracketPairs(DialogueState& state) {
  int length = std::min(toInteger(state.inputLength), lengthOf(state.inputLine));
  for (state.scanPos = 1; state.scanPos <= length; state.scanPos = state.scanPos + 1) {
    char byte = state.inputLine[static_cast<std::size_t>(toInteger(state.scanPos)) - 1];
    if (isRaised(state.insideBracket)) state.bracketText += byte;
    if (byte == '[') state.insideBracket = 1;
    if (byte == ']') {
      state.insideBracket = 0;
      state.teachValue = state.bracketText;
      state.bracketText.clear();
      if (state.teachKey.empty()) state.teachKey = state.teachValue;
    }
  }
}

void appendRecord(Session& session, const Big5Text& key, const Big5Text& value) {
  Channels& files = session.files;
  files.close(kTableChannel);
  files.openAppend(wordTableName(session.state), kTableChannel, NameBase::Start);
  noteAppendStart(session, kTableChannel);
  session.console.printLine(session.state.teachKey + big5("是") + session.state.teachValue +
                            big5("呀.."));
  if (!files.startsLine(kTableChannel)) files.print(kTableChannel, {}, PrintForm::Line);
  files.print(kTableChannel, key + ",", PrintForm::Zoned);
  files.print(kTableChannel, value, PrintForm::Line);
  files.close(kTableChannel);
}

}  // namespace

TeachingResult teachWordPair(Session& session) {
  DialogueState& state = session.state;
  state.teachKey.clear();
  state.teachValue.clear();
  state.bracketText.clear();
  collectBracketPairs(state);
  // Without a closed pair (or with a "]" that closed nothing last) there is no text to cut.
  if (state.teachKey.empty() || state.teachValue.empty()) return TeachingResult::NoPair;
  state.teachValue.pop_back();
  state.teachKey.pop_back();
  auto key = recordFieldOf(state.teachKey);
  auto value = recordFieldOf(state.teachValue);
  if (!key || !value) {
    session.console.printLine(big5("這組字裡有引號或控制字元,寫進字典會讀錯,這次不記了"));
    return TeachingResult::Refused;
  }
  appendRecord(session, *key, *value);
  reloadDictionary(session);
  return TeachingResult::Taught;
}

}  // namespace vx
