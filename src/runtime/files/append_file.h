#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/file.h"
#include "host/problem.h"

namespace vx {

// A file open for append. From the moment its end is found to its close it holds an exclusive
// advisory lock, so two runs teaching at once cannot write over each other's record.
class AppendFile {
 public:
  // Locks the file and finds where writing starts: at the first Ctrl+Z in its last 128 bytes
  // (or where a run of them that reaches there begins), else at its end.
  static std::unique_ptr<AppendFile> open(host::File file);
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  void write(std::string_view bytes);
  // Bytes from 0x20 upwards since the last carriage return.
  int column() const { return column_; }
  // Whether the next byte written starts a line, as the reader of the file sees it: nothing
  // before it, or a line ended by a carriage return.
  bool startsLine() const { return startsLine_; }
  // Ends the line written so far where it does not end one for the reader.
  void startLine();
  // Whether what is written will never be read: a Ctrl+Z before the write start, further from
  // the end than the scan, hides it.
  bool hidden() const { return hidden_; }
  const host::File& file() const { return file_; }
  // Writes out the buffer, drops what followed the old Ctrl+Z, syncs and closes. A failure
  // takes the file back to what it held at the open before the error is raised.
  void close();

 private:
  AppendFile(host::File file, std::uint64_t start, std::string oldTail, bool startsLine);
  host::Outcome writeOut();
  host::Outcome finish();
  // Cuts the file back to `end` bytes, or hides the bytes after it where it cannot be cut.
  host::Outcome cutBack(std::uint64_t end);
  void restore();
  [[noreturn]] void fail(const host::Problem& problem);

  host::File file_;
  std::uint64_t start_;
  std::string oldTail_;  // the bytes from the write start to the old end of the file
  std::uint64_t position_;
  std::string pending_;
  int column_ = 0;
  bool startsLine_;
  bool afterLineFeed_ = false;  // the bytes before end with a line feed
  bool hidden_ = false;
  bool touched_ = false;  // some bytes went to the file, maybe only a part of them
};

}  // namespace vx
