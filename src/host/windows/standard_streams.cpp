/*
 * Points each missing standard stream at NUL, so that no file opened later takes number 0, 1 or 2
 * and gets the program's messages.
 */
#include "host/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace vx::host {

void reserveStandardStreams() {
  constexpr DWORD kStreams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int fd = 0; fd <= 2; ++fd) {
    HANDLE handle = ::GetStdHandle(kStreams[fd]);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE && ::_get_osfhandle(fd) != -1) continue;
    // Opened the wrong way round, so reading an absent input or writing an absent output still
    // fails.
    int opened = ::_open("NUL", fd == 0 ? _O_WRONLY : _O_RDONLY);
    if (opened < 0) continue;
    if (opened != fd) {
      ::_dup2(opened, fd);
      ::_close(opened);
    }
    ::SetStdHandle(kStreams[fd], reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
  }
}

}  // namespace vx::host
