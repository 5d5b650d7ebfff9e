#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/files/input_file.h"
#include "state/big5_text.h"

namespace vx {

class AppendFile;

// The files of the run sit directly on POSIX descriptors, with no seam below them: each DOS file
// service has one host call that does the same, the tests run on real temporary files, and a
// layer between would only repeat the calls.

// The print forms on a file: the line form ends with CR LF, the comma form pads with blanks to
// the next zone, the continuing form adds nothing.
enum class PrintForm { Line, Continuing, Zoned };

// Where a relative file name is found: the current directory, or the data directory (the one the
// word table is read from, whatever `cd` lines the user types).
enum class NameBase { Current, Data };

// The numbered file channels of the run (1 to 255), each closed or open on one file for input or
// for append. Only a regular file opens: anything else under the name (a FIFO, a device, a
// directory) is the access error, found without waiting. Every failure raises the file error that
// the run ends with.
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
  // The descriptor of an open channel, for reading or looking at its file in bulk.
  int descriptorOf(int channel);
  // The next read of an input channel starts at byte `offset` of its file.
  void moveInput(int channel, std::uint64_t offset);

 private:
  struct Slot {
    std::unique_ptr<InputFile> input;
    std::unique_ptr<AppendFile> append;
  };
  Slot& slotOf(int channel);
  Slot& freeSlot(int channel);
  int openFile(const Big5Text& name, NameBase base, int flags, bool forAppend);
  int baseDirectory(NameBase base) const;

  std::array<Slot, 256> slots_;
  HostName hostName_;
  int dataDirectory_ = -1;
  std::string dataDirectoryName_;  // its path, for messages
};

}  // namespace vx
