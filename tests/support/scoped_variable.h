#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace vx::testing {

// Sets the environment variable for the process and the programs it starts; an empty value
// removes it where the C library knows no other way (Windows).
inline void setVariable(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

inline void removeVariable(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

// An environment variable set for one test, and put back as it was after it, so that later tests
// and the programs they start do not inherit it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setVariable(name, value);
  }
  ~ScopedVariable() {
    if (old_)
      setVariable(name_, *old_);
    else
      removeVariable(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace vx::testing
