/*
 * Runs the two keyword scans over whole lines and compares the flags they raise with an expected
 * set of names. The scans read their position from state.scanPos, so the test's loop moves it and
 * calls both at each byte. Names are compared instead of values, so a failing case shows which
 * flags differ.
 */
#include "dispatch/keyword_flags.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/session_fixture.h"

namespace vx {
namespace {

// The names of the flags now up. A flag absent from the table below goes unnoticed, so a new
// member of KeywordFlags needs a row here. translateRequest lies outside that struct and is added
// by hand; translateVerbose is not reported.
std::set<std::string> raisedFlags(const DialogueState& state) {
  const std::pair<const char*, Single KeywordFlags::*> named[] = {
      {"kwYou", &KeywordFlags::kwYou},
      {"kwUnderstand", &KeywordFlags::kwUnderstand},
      {"kwCan", &KeywordFlags::kwCan},
      {"kwVery", &KeywordFlags::kwVery},
      {"kwVeryStrong", &KeywordFlags::kwVeryStrong},
      {"kwVeryGoodAt", &KeywordFlags::kwVeryGoodAt},
      {"kwNotBad", &KeywordFlags::kwNotBad},
      {"kwTeachYou", &KeywordFlags::kwTeachYou},
      {"kwQuestion", &KeywordFlags::kwQuestion},
      {"topicVirus", &KeywordFlags::topicVirus},
      {"topicComputer", &KeywordFlags::topicComputer},
      {"topicBasic", &KeywordFlags::topicBasic},
      {"topicAssembly", &KeywordFlags::topicAssembly},
      {"topicC", &KeywordFlags::topicC},
      {"topicDrawing", &KeywordFlags::topicDrawing},
      {"topicSinging", &KeywordFlags::topicSinging},
      {"topicDancing", &KeywordFlags::topicDancing},
      {"topicEnglish", &KeywordFlags::topicEnglish},
  };
  std::set<std::string> raised;
  for (auto [name, flag] : named)
    if (isRaised(state.flags.*flag)) raised.insert(name);
  if (isRaised(state.translateRequest)) raised.insert("translateRequest");
  return raised;
}

struct ScanCase {
  const char* line;
  std::set<std::string> raised;
};

TEST(KeywordFlagsTest, ScanningEveryPositionRaisesTheFlagsFound) {
  // A phrase also raises the flags of phrases inside it: 很會 gives very and very good at from its
  // first byte, then can from 會. Capitals, the full-width question mark and a doubled space do not
  // match.
  const ScanCase cases[] = {
      {"你很強嗎", {"kwYou", "kwVery", "kwVeryStrong", "kwQuestion"}},
      {"很會", {"kwVery", "kwVeryGoodAt", "kwCan"}},
      {"教你", {"kwTeachYou", "kwYou"}},
      {"vemor kal", {"kwYou"}},
      {"懂 知道 了解 不錯", {"kwUnderstand", "kwNotBad"}},
      {"computer", {"topicComputer"}},
      {"compute", {}},
      {"Virus BASIC English", {}},
      {"？", {}},
      {"?", {"kwQuestion"}},
      {"virus basic asm english", {"topicVirus", "topicBasic", "topicAssembly", "topicEnglish"}},
      {"turbo c 或 c語言", {"topicC"}},
      {"turbo  c", {}},
      {"畫 唱歌 跳舞 繪圖 電腦 病毒 培基 組合語言",
       {"topicDrawing", "topicSinging", "topicDancing", "topicComputer", "topicVirus", "topicBasic",
        "topicAssembly"}},
      {"什麼意思", {"translateRequest"}},
      {"是什麼", {"translateRequest"}},
      {"何意", {"translateRequest"}},
      {"整句", {"translateRequest"}},
  };
  for (const ScanCase& c : cases) {
    // Flags add up over calls, so each case starts with a new dialogue.
    testing::Dialogue dialogue;
    DialogueState& state = dialogue.session.state;
    state.inputLine = big5(c.line);
    // Positions count Big5 bytes from 1: 你很強嗎 takes eight steps, the second bytes of characters
    // included.
    for (state.scanPos = 1; state.scanPos <= static_cast<Single>(state.inputLine.size());
         state.scanPos = state.scanPos + 1) {
      scanPersonKeywords(dialogue.session);
      scanTopicKeywords(dialogue.session);
    }
    EXPECT_EQ(raisedFlags(state), c.raised) << c.line;
  }
}

TEST(KeywordFlagsTest, ResetLowersEveryFlagAndBothTranslationFlags) {
  testing::Dialogue dialogue;
  DialogueState& state = dialogue.session.state;
  state.flags.kwYou = 1;
  state.flags.topicEnglish = 1;
  state.translateRequest = 1;
  state.translateVerbose = 1;
  resetKeywordFlags(dialogue.session);
  EXPECT_TRUE(raisedFlags(state).empty());
  // Tested by itself because raisedFlags leaves it out.
  EXPECT_EQ(state.translateVerbose, 0);
}

}  // namespace
}  // namespace vx
