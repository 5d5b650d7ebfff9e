#pragma once

#include <memory>

#include "state/big5_text.h"
#include "state/single.h"

namespace vx {

class WordStore;

// What the keyword scanners (dispatch/keyword_flags.cpp) found in the lines so far.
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
  // One flag a row of kTopics (replies/topic_replies.cpp), which holds its phrases and reply.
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

// The one record of the run's state, living from start-up to the end of the run.
struct DialogueState {
  Big5Text inputLine;      // the line being answered; also the word table load's scratch
  Single inputLength = 0;  // its byte length, taken when the dispatch starts
  Single scanPos = 0;      // the byte position being tested; the translator and teacher reuse it
  Single chatHandled = 0;  // a topic block or the translator answered: the shell is not asked
  Single translateRequest = 0;  // "||" or a what-does-it-mean phrase asks for a translation
  Single translateVerbose = 0;  // "|||": the translation shows each match too
  Big5Text workDir;             // the directory the prompt shows

  Single greetingCount = 0;  // greetings so far plus one; the sixth ends the run
  Single greetedFlag = 0;    // the program has been greeted, so "我很好" is a mood phrase
  Single replyPick = 0;      // the reply drawn last from a pool, 1-based

  KeywordFlags flags;  // raised by the keyword scanners; they outlive a line nobody answered

  Big5Text guessAnswer;       // what the user guessed at the YOU> prompt
  Big5Text ageText;           // the two bytes of the age last stated
  Single statedAge = 0;       // the age the last answer took as said
  Single ageChangeCount = 0;  // how often the user has changed the age: 3 ends the patience

  // The word table: entries 1 to loadIndex - 1, the first and last elements empty; the
  // dictionary's loads make it (dictionary/word_store.h), and shared_ptr needs only its name here.
  std::shared_ptr<WordStore> dictionary;
  Single loadIndex = 0;  // one past the last entry
  Big5Text dataDir;      // prefix of the table's file name, from vx.ph
  Big5Text fieldTwo;     // the value field last read by a load

  Big5Text teachKey;         // the text of the first closed bracket pair of a teaching line
  Big5Text teachValue;       // the text of the last closed pair
  Big5Text bracketText;      // the text of the pair being read
  Single insideBracket = 0;  // a "[" is open; it stays open into the next teaching line
};

}  // namespace vx
