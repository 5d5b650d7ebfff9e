#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/file.h"
#include "runtime/files/input_file.h"
#include "state/big5_text.h"

namespace vx {

class AppendFile;

// The print forms on a file: the line form ends with CR LF, the comma form pads with blanks to
// the next zone, the continuing form adds nothing.
enum class PrintForm { Line, Continuing, Zoned };

// Where a relative file name is found: the current directory, or the data directory (the one the
// word table is read from, whatever `cd` lines the user types).
enum class NameBase { Current, Data };

inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 255;

// The numbered file channels of the run (kFirstChannel to kLastChannel), each closed or open on one
// file for input or for append. Only a regular file opens: anything else under the name (a FIFO, a
// device, a directory) is the access error, found without waiting. Every failure raises the file
// error that the run ends with.
class Channels {
 public:
  // `hostName` turns a Big5 file name into the name the host's file system uses.
  using HostName = std::function<std::string(const Big5Text&)>;
  explicit Channels(HostName hostName = {});
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  // Names the data directory, where the relative names opened with NameBase::Data are found;
  // until then it is the directory that was current when the channels were made. A directory that
  // cannot be opened raises the error an open of a name in it would and changes nothing.
  void setDataDirectory(const std::string& hostPath);

  void openInput(const Big5Text& name, int channel, NameBase base = NameBase::Current,
                 ReadLock lock = ReadLock::None);
  // Creates a missing file (and syncs its directory); writing starts at the end of its data.
  void openAppend(const Big5Text& name, int channel, NameBase base = NameBase::Current);
  Big5Text readField(int channel);
  // True when no further byte can be read.
  bool atEnd(int channel);
  // Ends the line the file's data ends in, where it ends none as a reading of the file sees
  // it, so that what is printed next starts a record.
  void startLine(int channel);
  // Whether what is printed next is read by a later reading of the file: a Ctrl+Z before where
  // the append writes hides it.
  bool readsBack(int channel);
  void print(int channel, const Big5Text& text, PrintForm form);
  void close(int channel);
  // Closes every channel. It raises nothing: the ends of the run close through it after their
  // report, and a write that fails there leaves the file as it was before the append.
  void closeAll();
  bool isOpen(int channel) const;
  // The file of an open channel, for reading or looking at it in bulk.
  const host::File& fileOf(int channel);
  // The next read of an input channel starts at byte `offset` of its file.
  void moveInput(int channel, std::uint64_t offset);

 private:
  struct Slot {
    std::unique_ptr<InputFile> input;
    std::unique_ptr<AppendFile> append;
  };
  Slot& slotOf(int channel);
  Slot& freeSlot(int channel);
  host::File openFile(const Big5Text& name, NameBase base, bool forAppend);
  const host::Directory* baseDirectory(NameBase base) const;

  std::array<Slot, kLastChannel + 1> slots_;  // by number; slot 0 is no channel
  HostName hostName_;
  std::optional<host::Directory> dataDirectory_;
  std::string dataDirectoryName_;  // its path, for messages
};

}  // namespace vx
