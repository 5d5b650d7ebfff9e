#include "host/library.h"

#include <windows.h>

#include "host/windows/wide_text.h"

namespace vx::host {

std::optional<Library> Library::load(const char* name) {
  // The program's folder and the system's, never the current directory, whose DLL could be
  // anybody's.
  HMODULE handle =
      ::LoadLibraryExW(windows::wideOf(name).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!handle) return std::nullopt;
  return Library(handle);
}

void* Library::symbol(const char* name) const {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void Library::unload() { ::FreeLibrary(static_cast<HMODULE>(handle_)); }

}  // namespace vx::host
