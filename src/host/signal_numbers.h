#pragma once

#include <csignal>  // IWYU pragma: export

// The signals the program names. Windows gives the C library only a few of them and tells the
// rest its own way (the console's close as a hang-up, its resize as a window change): those get
// the numbers POSIX systems give them, which no Windows signal takes, so that one program names
// them all.
#ifdef _WIN32
#define SIGHUP 1
#define SIGQUIT 3
#define SIGTRAP 5
#define SIGBUS 7
#define SIGUSR1 10
#define SIGUSR2 12
#define SIGPIPE 13
#define SIGALRM 14
#define SIGCONT 18
#define SIGTSTP 20
#define SIGXCPU 24
#define SIGXFSZ 25
#define SIGVTALRM 26
#define SIGPROF 27
#define SIGWINCH 28
#define SIGSYS 31
#endif
