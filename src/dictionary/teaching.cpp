#include "dictionary/teaching.h"

#include <algorithm>
#include <string_view>

#include "dictionary/record_field.h"
#include "dictionary/table_loader.h"
#include "dictionary/word_table.h"
#include "runtime/files/channels.h"
#include "runtime/numbers.h"
#include "runtime/screen/console.h"
#include "state/big5_literal.h"

namespace vx {

namespace {

const Big5Literal kIs = "是"_big5;
const Big5Literal kLearnt = "呀.."_big5;
const Big5Literal kCannotRoundTrip = "這組字裡有引號或控制字元,寫進字典會讀錯,這次不記了"_big5;
const Big5Literal kHiddenByEndMark =
    "字典檔中間有檔案結束記號(Ctrl+Z),之後寫的字都讀不到,這次不記了"_big5;
const Big5Literal kNotBig5 = "這行有 Big5 裡沒有的字,字典記不下來,這次不記了"_big5;

// A character from outside Big5 has its code for this run only: written into the word table, it
// would read back as some other character, or as none, in every later run.
bool holdsForeignCharacter(const Big5Text& line) {
  for (std::size_t at = 0; at < line.size(); at += characterLengthAt(line, at))
    if (characterLengthAt(line, at) == 2 && isUserDefinedLead(static_cast<unsigned char>(line[at])))
      return true;
  return false;
}

// The texts of the first and the last closed bracket pair, each still ending with its "]".
// A bracket counts only where a character begins: the second byte of a Chinese character can
// be the byte of "[" or "]" (鉛 is B9 5D). A pair left open runs on into the next teaching line.
void collectBracketPairs(DialogueState& state) {
  int length = std::min(toInteger(state.inputLength), lengthOf(state.inputLine));
  std::string_view line(state.inputLine.data(), static_cast<std::size_t>(std::max(length, 0)));
  std::size_t bytes = 1;
  for (state.scanPos = 1; state.scanPos <= length; state.scanPos = state.scanPos + bytes) {
    std::size_t at = static_cast<std::size_t>(toInteger(state.scanPos)) - 1;
    bytes = characterLengthAt(line, at);
    if (isRaised(state.insideBracket))
      state.bracketText = joined(std::move(state.bracketText), Big5Text(line.substr(at, bytes)));
    char byte = bytes == 1 ? line[at] : '\0';
    if (byte == '[') state.insideBracket = 1;
    if (byte == ']') {
      state.insideBracket = 0;
      state.teachValue = state.bracketText;
      state.bracketText.clear();
      if (state.teachKey.empty()) state.teachKey = state.teachValue;
    }
  }
}

// False, with nothing written, where the table hides what is appended to it.
bool appendRecord(Session& session, const Big5Text& key, const Big5Text& value) {
  Channels& files = session.files;
  files.close(kTableChannel);
  files.openAppend(wordTableName(session.state), kTableChannel, NameBase::Data);
  if (!files.readsBack(kTableChannel)) {
    files.close(kTableChannel);
    session.console.printLine(kHiddenByEndMark);
    return false;
  }
  noteAppendStart(session, kTableChannel);
  session.console.printLine(session.state.teachKey + kIs.text() + session.state.teachValue +
                            kLearnt.text());
  files.startLine(kTableChannel);
  files.print(kTableChannel, key + ","_ascii, PrintForm::Zoned);
  files.print(kTableChannel, value, PrintForm::Line);
  files.close(kTableChannel);
  return true;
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
  if (holdsForeignCharacter(state.inputLine)) {
    session.console.printLine(kNotBig5);
    return TeachingResult::Refused;
  }
  auto key = recordFieldOf(state.teachKey);
  auto value = recordFieldOf(state.teachValue);
  if (!key || !value) {
    session.console.printLine(kCannotRoundTrip);
    return TeachingResult::Refused;
  }
  bool taught = appendRecord(session, *key, *value);
  reloadDictionary(session);
  return taught ? TeachingResult::Taught : TeachingResult::Refused;
}

}  // namespace vx
