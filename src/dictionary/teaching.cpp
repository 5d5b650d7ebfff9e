#include "dictionary/teaching.h"

namespace vx {

void teachWordPair(Session&) {}

}  // namespace vx
