#include "dictionary/word_table.h"

namespace vx {

void loadDictionary(Session& session) {
  DialogueState& state = session.state;
  state.dictKeys.assign(2, {});
  state.dictValues.assign(2, {});
  state.loadIndex = 1;
}

}  // namespace vx
