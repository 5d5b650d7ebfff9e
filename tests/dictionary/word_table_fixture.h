#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dictionary/word_table.h"
#include "state/errors.h"
#include "support/big5_bytes.h"
#include "support/current_directory.h"
#include "support/dialogue.h"
#include "support/raised_error.h"

namespace vx::testing {

// A dialogue whose start directory is a temporary one holding the word table given.
class WordTableFixture : public ::testing::Test {
 protected:
  void load(const std::string& table, const std::string& dataDir = "\"\"\r\n") {
    here.directory.writeWordTable(table, dataDir);
    loadDictionary(session);
  }
  Big5Bytes table(const std::string& name = "vx.dat") const { return here.directory.read(name); }
  static ErrorCode errorOf(const std::function<void()>& action) { return testing::errorOf(action); }

  InTemporaryDirectory here;
  Dialogue dialogue;
  Session& session = dialogue.session;
  DialogueState& state = dialogue.session.state;
};

}  // namespace vx::testing
