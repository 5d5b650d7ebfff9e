/*
 * Opens a shared library, looks up its symbols and closes it.
 */
#include "host/library.h"

#include <dlfcn.h>

namespace vx::host {

std::optional<Library> Library::load(const char* name) {
  // RTLD_NOW makes an unresolved function fail here, not at its first call.
  void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return std::nullopt;
  return Library(handle);
}

void* Library::symbol(const char* name) const { return ::dlsym(handle_, name); }

void Library::unload() { ::dlclose(handle_); }

}  // namespace vx::host
