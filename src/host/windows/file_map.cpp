#include "host/file_map.h"

#include <windows.h>

#include "host/windows/failure.h"

namespace vx::host {

namespace {

void unmap(std::string_view bytes) {
  if (!bytes.empty()) ::UnmapViewOfFile(bytes.data());
}

}  // namespace

Result<MappedFile> MappedFile::of(const File& file, std::uint64_t size) {
  if (size == 0) return MappedFile(std::string_view());
  HANDLE section =
      ::CreateFileMappingW(reinterpret_cast<HANDLE>(file.handle()), nullptr, PAGE_READONLY,
                           static_cast<DWORD>(size >> 32), static_cast<DWORD>(size), nullptr);
  if (!section) return windows::lastProblem();
  // The view keeps the section, and the file, for as long as it lasts.
  void* view = ::MapViewOfFile(section, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
  Problem problem = view ? Problem{} : windows::lastProblem();
  ::CloseHandle(section);
  if (!view) return problem;
  return MappedFile({static_cast<const char*>(view), static_cast<std::size_t>(size)});
}

MappedFile::MappedFile(MappedFile&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = {}; }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    unmap(bytes_);
    bytes_ = other.bytes_;
    other.bytes_ = {};
  }
  return *this;
}

MappedFile::~MappedFile() { unmap(bytes_); }

void MappedFile::release() const {
  // Unlocking pages that were never locked takes them out of the run's working set: the file
  // keeps them, and a later read brings them back.
  if (!bytes_.empty()) ::VirtualUnlock(const_cast<char*>(bytes_.data()), bytes_.size());
}

bool mappingLeavesFilesFree() { return false; }

}  // namespace vx::host
