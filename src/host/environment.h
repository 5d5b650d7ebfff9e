#pragma once

#include <optional>
#include <string>

namespace vx::host {

// The value of the environment variable `name`, when it is set.
std::optional<std::string> environmentVariable(const char* name);

// The user's home directory: $HOME, else the one the user database names; empty without one.
std::string homeDirectory();

// The base directories a program keeps the user's files of each kind in.
enum class UserFiles { Data, Config, State, Cache };
// The base directory of the kind: the one its variable names (XDG_DATA_HOME and the like) when
// that is an absolute path, else its place in the home directory; empty without a home.
std::string userBaseDirectory(UserFiles kind);

// The path of the running program, where the system tells it.
std::optional<std::string> executablePath();

}  // namespace vx::host
