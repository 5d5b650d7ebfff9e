# The headers of the operating system, as a regular expression of the names an #include gives: the
# files outside src/host/ that include one are those a build for another system needs twins of.
set(system_headers
    "unistd\\.h|fcntl\\.h|termios\\.h|dlfcn\\.h|iconv\\.h|langinfo\\.h|term\\.h|curses\\.h|ncurses\\.h"
    "|poll\\.h|spawn\\.h|pwd\\.h|dirent\\.h|signal\\.h|sched\\.h|pthread\\.h|sys/[a-z_/]+\\.h"
    "|windows\\.h|winbase\\.h|io\\.h|direct\\.h|mmsystem\\.h|shlobj\\.h|conio\\.h|process\\.h")
string(CONCAT system_headers ${system_headers})
