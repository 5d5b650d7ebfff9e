#pragma once

#include <string>
#include <vector>

namespace vx::testing {

// A temporary directory that holds a word table, removed at the end of the test.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  const std::string& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  // The sample pair of files: one record (student, Big5 "student") and an empty prefix.
  void writeWordTable() const;

 private:
  std::string path_;
};

struct ProgramResult {
  std::string out;
  std::string err;
  int status = -1;
};

// Runs the built program in `directory` with `input` on its standard input.
ProgramResult runProgram(const std::string& directory, const std::string& input,
                         const std::vector<std::string>& arguments = {});

}  // namespace vx::testing
