#include "runtime/files/channels.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "runtime/files/append_file.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/input_file.h"
#include "runtime/print_zone.h"
#include "state/errors.h"

namespace vx {

namespace {

// Whether a directory named in `name` is missing, so that the name's path cannot be found.
bool directoryMissing(int base, const std::string& name) {
  std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return false;
  std::string directory = slash == 0 ? "/" : name.substr(0, slash);
  struct stat info;
  return ::fstatat(base, directory.c_str(), &info, 0) != 0 || !S_ISDIR(info.st_mode);
}

// The host's line for a name that cannot be found from the directory `baseName`: a bare name is
// missing there; a longer one is named whole, with the part of its path that is wrong.
std::string notFoundNote(const std::string& baseName, const std::string& name, bool pathMissing) {
  if (name.find('/') == std::string::npos) return "vx-dos: " + name + " not found in " + baseName;
  std::filesystem::path whole = (std::filesystem::path(baseName) / name).lexically_normal();
  if (!pathMissing) return "vx-dos: " + whole.string() + " not found";
  std::filesystem::path reached;
  for (const auto& part : whole.parent_path()) {
    reached /= part;
    struct stat info;
    if (::stat(reached.c_str(), &info) != 0) {
      if (errno == ENOENT)
        return "vx-dos: " + whole.string() + ": there is no directory " + reached.string();
      return "vx-dos: " + whole.string() + ": " + reached.string() + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(info.st_mode))
      return "vx-dos: " + whole.string() + ": " + reached.string() + " is not a directory";
  }
  return "vx-dos: " + whole.string() + ": its directory cannot be reached";
}

int openDirectory(const std::string& path) {
#ifdef O_PATH
  return ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
  return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
}

std::string currentDirectoryName() {
  char* cwd = ::getcwd(nullptr, 0);
  std::string name = cwd ? cwd : ".";
  std::free(cwd);
  return name;
}

std::string absoluteName(const std::string& path) {
  if (path == ".") return currentDirectoryName();
  return std::filesystem::absolute(path).lexically_normal().string();
}

// A new file's name is durable only once the directory that holds it is synced too.
void syncDirectoryOf(int base, const std::string& name) {
  std::size_t slash = name.rfind('/');
  std::string directory = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  int fd = ::openat(base, directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Opened without waiting, so that a FIFO or a device under the name cannot block the run before
// it is refused.
int openNow(int directory, const std::string& name, int flags) {
  int fd;
  do fd = ::openat(directory, name.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

Channels::Channels(HostName hostName)
    : hostName_(std::move(hostName)),
      dataDirectory_(openDirectory(".")),
      dataDirectoryName_(currentDirectoryName()) {}

Channels::~Channels() {
  closeAll();
  if (dataDirectory_ >= 0) ::close(dataDirectory_);
}

void Channels::setDataDirectory(const std::string& hostPath) {
  int directory = openDirectory(hostPath);
  if (directory < 0) {
    ErrorCode code = openErrorOf(errno, false, true);
    raiseErrorWithNote(code, "vx-dos: cannot open the directory " + absoluteName(hostPath));
  }
  if (dataDirectory_ >= 0) ::close(dataDirectory_);
  dataDirectory_ = directory;
  dataDirectoryName_ = absoluteName(hostPath);
}

int Channels::baseDirectory(NameBase base) const {
  return base == NameBase::Data && dataDirectory_ >= 0 ? dataDirectory_ : AT_FDCWD;
}

Channels::Slot& Channels::slotOf(int channel) {
  if (channel < 1 || channel > 255) raiseError(ErrorCode::BadFileNameOrNumber);
  return slots_[static_cast<std::size_t>(channel)];
}

Channels::Slot& Channels::freeSlot(int channel) {
  Slot& slot = slotOf(channel);
  if (slot.input || slot.append) raiseError(ErrorCode::FileAlreadyOpen);
  return slot;
}

bool Channels::isOpen(int channel) const {
  if (channel < 1 || channel > 255) return false;
  const Slot& slot = slots_[static_cast<std::size_t>(channel)];
  return slot.input || slot.append;
}

int Channels::openFile(const Big5Text& name, NameBase base, int flags, bool forAppend) {
  std::string hostName = hostName_ ? hostName_(name) : name.str();
  if (hostName.find('\0') != std::string::npos) raiseError(ErrorCode::BadFileNameOrNumber);
  int directory = baseDirectory(base);
  int fd = openNow(directory, hostName, flags);
  bool created = false;
  if (fd < 0 && errno == ENOENT && forAppend) {
    fd = openNow(directory, hostName, flags | O_CREAT);
    created = fd >= 0;
  }
  if (fd < 0) {
    int error = errno;
    ErrorCode code = openErrorOf(error, forAppend, directoryMissing(directory, hostName));
    // The report names no file; the user needs to know which one is missing, and where.
    std::string note;
    if (code == ErrorCode::FileNotFound || code == ErrorCode::PathNotFound)
      note = notFoundNote(directory == AT_FDCWD ? currentDirectoryName() : dataDirectoryName_,
                          hostName, code == ErrorCode::PathNotFound);
    raiseErrorWithNote(code, note);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // Only a regular file holds a table: a directory, a FIFO or a device is refused.
    ::close(fd);
    raiseError(ErrorCode::PathFileAccessError);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (created) syncDirectoryOf(directory, hostName);
  return fd;
}

void Channels::openInput(const Big5Text& name, int channel, NameBase base, ReadLock lock) {
  Slot& slot = freeSlot(channel);
  slot.input = std::make_unique<InputFile>(openFile(name, base, O_RDONLY, false), lock);
}

void Channels::openAppend(const Big5Text& name, int channel, NameBase base) {
  Slot& slot = freeSlot(channel);
  slot.append = AppendFile::open(openFile(name, base, O_RDWR, true));
}

Big5Text Channels::readField(int channel) {
  Slot& slot = slotOf(channel);
  if (slot.append) raiseError(ErrorCode::InputPastEnd);
  if (!slot.input) raiseError(ErrorCode::BadFileNameOrNumber);
  return readFileField(*slot.input);
}

bool Channels::atEnd(int channel) {
  Slot& slot = slotOf(channel);
  if (slot.append) raiseError(ErrorCode::BadFileMode);
  if (!slot.input) raiseError(ErrorCode::BadFileNameOrNumber);
  return slot.input->peek() == ByteSource::kEndOfData;
}

void Channels::startLine(int channel) {
  Slot& slot = slotOf(channel);
  if (slot.input) raiseError(ErrorCode::BadFileMode);
  if (!slot.append) raiseError(ErrorCode::BadFileNameOrNumber);
  slot.append->startLine();
}

bool Channels::readsBack(int channel) {
  Slot& slot = slotOf(channel);
  if (slot.input) raiseError(ErrorCode::BadFileMode);
  if (!slot.append) raiseError(ErrorCode::BadFileNameOrNumber);
  return !slot.append->hidden();
}

void Channels::print(int channel, const Big5Text& text, PrintForm form) {
  Slot& slot = slotOf(channel);
  if (slot.input) raiseError(ErrorCode::BadFileMode);
  if (!slot.append) raiseError(ErrorCode::BadFileNameOrNumber);
  AppendFile& file = *slot.append;
  file.write(text.bytes());
  // A file is never wrapped: the comma form always pads.
  if (form == PrintForm::Line) file.write("\r\n");
  if (form == PrintForm::Zoned)
    file.write(std::string(static_cast<std::size_t>(kZoneWidth - file.column() % kZoneWidth), ' '));
}

int Channels::descriptorOf(int channel) {
  Slot& slot = slotOf(channel);
  if (slot.input) return slot.input->descriptor();
  if (!slot.append) raiseError(ErrorCode::BadFileNameOrNumber);
  return slot.append->descriptor();
}

void Channels::moveInput(int channel, std::uint64_t offset) {
  Slot& slot = slotOf(channel);
  if (slot.append) raiseError(ErrorCode::BadFileMode);
  if (!slot.input) raiseError(ErrorCode::BadFileNameOrNumber);
  slot.input->moveTo(offset);
}

void Channels::close(int channel) {
  Slot& slot = slotOf(channel);
  slot.input.reset();
  if (!slot.append) return;
  std::unique_ptr<AppendFile> file = std::move(slot.append);
  file->close();
}

void Channels::closeAll() {
  for (Slot& slot : slots_) {
    slot.input.reset();
    slot.append.reset();
  }
}

}  // namespace vx
