#pragma once

#include <functional>
#include <string>

namespace vx {

// A line for the user beside the dialogue, after which the run goes on (a file system without
// locks, a tune that never reached its file). The floors below the program hand such lines on;
// the program says where they go, and until it does they go nowhere.
using NoticeSink = std::function<void(const std::string& line)>;
void setNoticeSink(NoticeSink sink);
void notify(const std::string& line);

}  // namespace vx
