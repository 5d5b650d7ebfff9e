/*
 * Raises a flag for each keyword that begins at scanPos, leaving it to the caller to move scanPos
 * along the line. Tables pair a phrase with a pointer to the flag it raises, so one loop serves
 * differing flags. Nothing here lowers a flag, so over a whole scan they add up to what the line
 * contains.
 */
#include "dispatch/keyword_flags.h"

#include <cstddef>

#include "replies/topic_replies.h"
#include "runtime/numbers.h"
#include "state/big5_literal.h"

namespace vx {

namespace {

struct KeywordPhrase {
  Big5Literal phrase;
  // A pointer to member, applied to state.flags when the phrase is found; several rows may share
  // one flag.
  Single KeywordFlags::*flag;
};

// The listener, ability, praise and question words, in the order they are tested.
const KeywordPhrase kPersonPhrases[] = {
    {"你"_big5, &KeywordFlags::kwYou},          {"vemor kal"_big5, &KeywordFlags::kwYou},
    {"vemor"_big5, &KeywordFlags::kwYou},       {"懂"_big5, &KeywordFlags::kwUnderstand},
    {"知道"_big5, &KeywordFlags::kwUnderstand}, {"了解"_big5, &KeywordFlags::kwUnderstand},
    {"會"_big5, &KeywordFlags::kwCan},          {"很"_big5, &KeywordFlags::kwVery},
    {"很強"_big5, &KeywordFlags::kwVeryStrong}, {"很會"_big5, &KeywordFlags::kwVeryGoodAt},
    {"不錯"_big5, &KeywordFlags::kwNotBad},     {"教你"_big5, &KeywordFlags::kwTeachYou},
};

// The what-does-it-mean phrases, which ask for a translation.
const Big5Literal kMeaningPhrases[] = {"什麼意思"_big5, "是什麼"_big5, "意思"_big5, "何意"_big5,
                                       "整句"_big5};

const KeywordPhrase kQuestionPhrases[] = {{"嗎"_big5, &KeywordFlags::kwQuestion},
                                          {"?"_big5, &KeywordFlags::kwQuestion}};

template <std::size_t N>
void raiseFound(Session& session, const KeywordPhrase (&phrases)[N]) {
  DialogueState& state = session.state;
  int position = toInteger(state.scanPos);
  // The loop does not stop at a hit, so overlapping phrases all count: at "很強" both kwVery and
  // kwVeryStrong go up.
  for (const KeywordPhrase& row : phrases)
    if (isAt(state.inputLine, position, row.phrase.text())) state.flags.*row.flag = 1;
}

}  // namespace

void scanPersonKeywords(Session& session) {
  raiseFound(session, kPersonPhrases);
  int position = toInteger(session.state.scanPos);
  // These raise translateRequest in the state itself, the same request that a "||" marker makes.
  for (const Big5Literal& phrase : kMeaningPhrases)
    if (isAt(session.state.inputLine, position, phrase.text())) session.state.translateRequest = 1;
  raiseFound(session, kQuestionPhrases);
}

void scanTopicKeywords(Session& session) {
  DialogueState& state = session.state;
  int position = toInteger(state.scanPos);
  for (const Topic& topic : kTopics)
    for (const Big5Literal& phrase : topic.phrases)
      if (!phrase.utf8().empty() && isAt(state.inputLine, position, phrase.text()))
        state.flags.*topic.flag = 1;
}

}  // namespace vx
