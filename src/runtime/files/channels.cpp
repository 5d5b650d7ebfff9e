#include "runtime/files/channels.h"

#include <filesystem>

#include "host/file_system.h"
#include "runtime/files/append_file.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/input_file.h"
#include "runtime/print_zone.h"
#include "state/errors.h"

namespace vx {

namespace {

// Whether a directory named in `name` is missing, so that the name's path cannot be found.
bool directoryMissing(const host::Directory* base, const std::string& name) {
  std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return false;
  std::string directory = slash == 0 ? "/" : name.substr(0, slash);
  host::Result<host::FileStatus> status = host::statusOf(directory, base);
  return !status || status->kind != host::FileKind::Directory;
}

std::filesystem::path wholeName(const std::string& baseName, const std::string& name) {
  return (std::filesystem::path(baseName) / name).lexically_normal();
}

// The host's line for a name that cannot be found from the directory `baseName`: a bare name is
// missing there; a longer one is named whole, with the part of its path that is wrong.
std::string notFoundNote(const std::string& baseName, const std::string& name, bool pathMissing) {
  if (name.find('/') == std::string::npos) return "vx-dos: " + name + " not found in " + baseName;
  std::filesystem::path whole = wholeName(baseName, name);
  if (!pathMissing) return "vx-dos: " + whole.string() + " not found";
  std::filesystem::path reached;
  for (const auto& part : whole.parent_path()) {
    reached /= part;
    host::Result<host::FileStatus> status = host::statusOf(reached.string());
    if (!status) {
      if (status.problem().failure == host::Failure::NotFound)
        return "vx-dos: " + whole.string() + ": there is no directory " + reached.string();
      return "vx-dos: " + whole.string() + ": " + reached.string() + ": " + status.problem().reason;
    }
    if (status->kind != host::FileKind::Directory)
      return "vx-dos: " + whole.string() + ": " + reached.string() + " is not a directory";
  }
  return "vx-dos: " + whole.string() + ": its directory cannot be reached";
}

std::string absoluteName(const std::string& path) {
  if (path == ".") return host::currentDirectory();
  return std::filesystem::absolute(path).lexically_normal().string();
}

std::optional<host::Directory> openedDirectory(const std::string& path) {
  host::Result<host::Directory> directory = host::Directory::open(path);
  if (!directory) return std::nullopt;
  return std::move(*directory);
}

}  // namespace

Channels::Channels(HostName hostName)
    : hostName_(std::move(hostName)),
      dataDirectory_(openedDirectory(".")),
      dataDirectoryName_(host::currentDirectory()) {}

Channels::~Channels() { closeAll(); }

void Channels::setDataDirectory(const std::string& hostPath) {
  host::Result<host::Directory> directory = host::Directory::open(hostPath);
  if (!directory) {
    ErrorCode code = openErrorOf(directory.problem().failure, false, true);
    raiseErrorWithNote(code, "vx-dos: cannot open the directory " + absoluteName(hostPath));
  }
  dataDirectory_ = std::move(*directory);
  dataDirectoryName_ = absoluteName(hostPath);
}

const host::Directory* Channels::baseDirectory(NameBase base) const {
  return base == NameBase::Data && dataDirectory_ ? &*dataDirectory_ : nullptr;
}

Channels::Slot& Channels::slotOf(int channel) {
  if (channel < kFirstChannel || channel > kLastChannel) raiseError(ErrorCode::BadFileNameOrNumber);
  return slots_[static_cast<std::size_t>(channel)];
}

Channels::Slot& Channels::freeSlot(int channel) {
  Slot& slot = slotOf(channel);
  if (slot.input || slot.append) raiseError(ErrorCode::FileAlreadyOpen);
  return slot;
}

bool Channels::isOpen(int channel) const {
  if (channel < kFirstChannel || channel > kLastChannel) return false;
  const Slot& slot = slots_[static_cast<std::size_t>(channel)];
  return slot.input || slot.append;
}

host::File Channels::openFile(const Big5Text& name, NameBase base, bool forAppend) {
  std::string hostName = hostName_ ? hostName_(name) : name.str();
  if (hostName.find('\0') != std::string::npos) raiseError(ErrorCode::BadFileNameOrNumber);
  // Only a regular file holds a table: a directory, a FIFO or a device is refused, without
  // waiting for it.
  host::OpenRules rules;
  rules.access = forAppend ? host::OpenRules::Access::ReadWrite : host::OpenRules::Access::Read;
  rules.regularOnly = true;
  rules.from = baseDirectory(base);
  host::Result<host::File> file = host::File::open(hostName, rules);
  bool created = false;
  if (!file && file.problem().failure == host::Failure::NotFound && forAppend) {
    rules.createMissing = true;
    file = host::File::open(hostName, rules);
    created = file.ok();
  }
  if (!file) {
    ErrorCode code =
        openErrorOf(file.problem().failure, forAppend, directoryMissing(rules.from, hostName));
    // The report names no file; the user needs to know which one it is, and why the system
    // would not give it.
    std::string baseName = rules.from ? dataDirectoryName_ : host::currentDirectory();
    std::string note;
    if (code == ErrorCode::FileNotFound || code == ErrorCode::PathNotFound)
      note = notFoundNote(baseName, hostName, code == ErrorCode::PathNotFound);
    else
      note = "vx-dos: cannot " + std::string(forAppend ? "write " : "read ") +
             wholeName(baseName, hostName).string() + ": " + file.problem().reason;
    raiseErrorWithNote(code, note);
  }
  // A new file's name is durable only once the directory that holds it is synced too.
  if (created) host::syncDirectoryOf(hostName, rules.from);
  return std::move(*file);
}

void Channels::openInput(const Big5Text& name, int channel, NameBase base, ReadLock lock) {
  Slot& slot = freeSlot(channel);
  slot.input = std::make_unique<InputFile>(openFile(name, base, false), lock);
}

void Channels::openAppend(const Big5Text& name, int channel, NameBase base) {
  Slot& slot = freeSlot(channel);
  slot.append = AppendFile::open(openFile(name, base, true));
}

Big5Text Channels::readField(int channel) {
  Slot& slot = slotOf(channel);
  // An append channel counts as being past its end here, unlike in atEnd and moveInput, where it
  // is a bad mode.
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
  // The column is taken after the text is written. If the zone width were 14, column 3 would get
  // 11 blanks and column 14 a full 14, so at least one blank is written.
  if (form == PrintForm::Zoned)
    file.write(std::string(static_cast<std::size_t>(kZoneWidth - file.column() % kZoneWidth), ' '));
}

const host::File& Channels::fileOf(int channel) {
  Slot& slot = slotOf(channel);
  if (slot.input) return slot.input->file();
  if (!slot.append) raiseError(ErrorCode::BadFileNameOrNumber);
  return slot.append->file();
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
  // Moved out of the slot first, so the channel is already free if close() raises. Closing a
  // channel that is not open does nothing.
  std::unique_ptr<AppendFile> file = std::move(slot.append);
  file->close();
}

void Channels::closeAll() {
  for (Slot& slot : slots_) {
    slot.input.reset();
    // Resetting runs the destructor, which finishes or restores the file without raising, where
    // AppendFile::close would raise and leave later channels open.
    slot.append.reset();
  }
}

}  // namespace vx
