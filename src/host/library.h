#pragma once

#include <optional>

namespace vx::host {

// A shared library loaded into the run, where the symbols it gives are found.
class Library {
 public:
  // The library of the system's name `name`, with what it needs; nothing when it cannot load.
  // It stays loaded for the rest of the run unless unloaded.
  static std::optional<Library> load(const char* name);
  // The address of the symbol `name`; null when the library has none.
  void* symbol(const char* name) const;
  void unload();

 private:
  explicit Library(void* handle) : handle_(handle) {}
  void* handle_;
};

}  // namespace vx::host
