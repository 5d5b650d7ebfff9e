#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/text/charset.h"
#include "state/big5_text.h"

namespace vx {

// The lines accepted at the prompt, of this run and of the runs before, that Up and Down walk.
// The file holds them as UTF-8 text, a line each, the newest last, each character as it was
// typed (also those Big5 lacks); runs append to it under a lock, so that no two lines mix.
class LineHistory {
 public:
  static constexpr std::size_t kKept = 1000;

  // Reads the lines `path` holds, made 0600 with its missing directories 0700 when it is not
  // there; the run's foreign characters come from `charset`. The file is used only as one of the
  // user's own (own_files.h), and its lines longer than a typed line are not offered.
  LineHistory(std::string path, const Charset& charset);
  // Why the file cannot be read or made, when it cannot; the lines then last the run only.
  const std::string& problem() const { return problem_; }
  const std::vector<Big5Text>& lines() const { return lines_; }
  // Keeps `line` for Up and in the file, unless it is empty or the same as the newest. When the
  // file cannot take it, the line for the user that says why, once; the lines then last the run.
  std::optional<std::string> add(const Big5Text& line);

 private:
  void read();
  void append(const std::string& text);
  void keepNewestInFile(const std::string& held);

  std::string path_;
  Charset utf8_;  // the file's, with the run's foreign characters
  std::vector<Big5Text> lines_;
  std::string problem_;
};

}  // namespace vx
