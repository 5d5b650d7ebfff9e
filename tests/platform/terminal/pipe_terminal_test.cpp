#include "platform/terminal/pipe_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace vx {
namespace {

// A command may leave the input it shares with the program not blocking. The second half of a
// line that comes late is still part of the line: taken for the end, the first half would run
// as a command of its own.
TEST(PipeTerminalTest, InputLeftNotBlockingIsWaitedForWithinALine) {
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  fcntl(input[0], F_SETFL, fcntl(input[0], F_GETFL) | O_NONBLOCK);
  int screenFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  auto charset = Charset::open("UTF-8");
  ScreenOutput screen(screenFd, *charset, false, false);
  PipeTerminal terminal(input[0], screen, *charset, false);
  ASSERT_EQ(write(input[1], "echo sec", 8), 8);
  std::thread rest([&] {
    for (int unread = 1; ioctl(input[0], FIONREAD, &unread) == 0 && unread > 0;)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    [[maybe_unused]] ssize_t written = write(input[1], "ond-half\n", 9);
  });
  TypedLine line = terminal.readLine(0);
  rest.join();
  EXPECT_EQ(line.end, TypedLine::End::Enter);
  EXPECT_EQ(line.text.str(), "echo second-half");
  close(input[1]);
  EXPECT_EQ(terminal.readLine(0).end, TypedLine::End::EndOfInput);
  close(input[0]);
  close(screenFd);
}

}  // namespace
}  // namespace vx
