#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dictionary/word_store.h"
#include "dictionary/word_table.h"
#include "state/errors.h"
#include "support/big5_bytes.h"
#include "support/current_directory.h"
#include "support/dialogue.h"
#include "support/raised_error.h"

namespace vx::testing {

// A dialogue started in a temporary directory holding the word table given, which is then its
// data directory too.
class WordTableFixture : public ::testing::Test {
 protected:
  void load(const std::string& table, const std::string& dataDir = "\"\"\r\n") {
    here.directory.writeWordTable(table, dataDir);
    loadDictionary(session);
  }
  Big5Bytes table(const std::string& name = "vx.dat") const {
    return Big5Text(here.directory.read(name));
  }
  static ErrorCode errorOf(const std::function<void()>& action) { return testing::errorOf(action); }
  // The table as the arrays a load makes: the elements 0 to the count of records + 1.
  std::vector<Big5Text> keys() const { return elements(&WordStore::key); }
  std::vector<Big5Text> values() const { return elements(&WordStore::value); }

  InTemporaryDirectory here;
  Dialogue dialogue;
  Session& session = dialogue.session;
  DialogueState& state = dialogue.session.state;

 private:
  std::vector<Big5Text> elements(Big5Text (WordStore::*text)(std::size_t) const) const {
    std::vector<Big5Text> texts;
    std::size_t count = state.dictionary ? state.dictionary->count() : 0;
    for (std::size_t i = 0; i <= count + 1; ++i)
      texts.push_back(state.dictionary ? (*state.dictionary.*text)(i) : Big5Text());
    return texts;
  }
};

}  // namespace vx::testing
