#pragma once

#include <memory>

#include "state/big5_text.h"
#include "state/single.h"

namespace vx {

class WordStore;

struct KeywordFlags {
  Single kwYou = 0;
  Single kwUnderstand = 0;
  Single kwCan = 0;
  Single kwVery = 0;
  Single kwVeryStrong = 0;
  Single kwVeryGoodAt = 0;
  Single kwNotBad = 0;
  Single kwTeachYou = 0;
  Single kwQuestion = 0;
  Single topicVirus = 0;
  Single topicComputer = 0;
  Single topicBasic = 0;
  Single topicAssembly = 0;
  Single topicC = 0;
  Single topicDrawing = 0;
  Single topicSinging = 0;
  Single topicDancing = 0;
  Single topicEnglish = 0;
};

// The one record of the run's state.
struct DialogueState {
  Big5Text inputLine;
  Single inputLength = 0;
  Single scanPos = 0;
  Single chatHandled = 0;
  Single translateRequest = 0;
  Single translateVerbose = 0;
  Big5Text workDir;

  Single greetingCount = 0;
  Single greetedFlag = 0;
  Single replyPick = 0;

  KeywordFlags flags;

  Big5Text guessAnswer;
  Big5Text ageText;
  Single statedAge = 0;
  Single ageChangeCount = 0;

  // The word table: entries 1 to loadIndex - 1; elements 0 and loadIndex stay empty. The
  // dictionary's loads make it (dictionary/word_store.h); shared_ptr needs no more than its name.
  std::shared_ptr<WordStore> dictionary;
  Single loadIndex = 0;
  Big5Text dataDir;
  Big5Text fieldTwo;

  Big5Text teachKey;
  Big5Text teachValue;
  Big5Text bracketText;
  Single insideBracket = 0;
};

}  // namespace vx
