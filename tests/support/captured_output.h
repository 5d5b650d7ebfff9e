#pragma once

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace vx::testing {

// What `run` writes on the descriptors given, in the order written, the libraries' and the child
// processes' own writes included.
inline std::string writtenTo(std::initializer_list<int> descriptors,
                             const std::function<void()>& run) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::FILE* capture = std::tmpfile();
  std::vector<int> saved;
  for (int fd : descriptors) {
    saved.push_back(dup(fd));
    dup2(fileno(capture), fd);
  }
  run();
  std::fflush(stdout);
  std::fflush(stderr);
  auto kept = saved.begin();
  for (int fd : descriptors) {
    dup2(*kept, fd);
    close(*kept++);
  }
  std::string text;
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) text += static_cast<char>(c);
  std::fclose(capture);
  return text;
}

}  // namespace vx::testing
