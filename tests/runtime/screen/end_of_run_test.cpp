/*
 * The texts that close a run are checked on a recording terminal: the error report with its
 * location, the request for a key and the break notice. Each goes through a console that may
 * already have printed something, because the cursor's place decides whether a line break comes
 * first. The message table behind the error report is checked code by code.
 */
#include "runtime/screen/end_of_run.h"

#include <gtest/gtest.h>

#include <regex>

#include "state/big5_literal.h"
#include "support/big5_bytes.h"
#include "support/raised_error.h"
#include "support/recording_terminal.h"

namespace vx {
namespace {

// One raising site, so that two calls report the same location.
RunError raisedAt() {
  return testing::raisedBy([] { raiseError(ErrorCode::FileNotFound); });
}

TEST(EndOfRunTest, TheReportNamesTheMessageTheModuleAndTheLocation) {
  testing::RecordingTerminal terminal;
  Console console(terminal);
  // Leaves the cursor in the middle of a row, so the report has to begin with a line break.
  console.printContinuing("C:\\>"_bytes);
  RunError error = raisedAt();
  reportError(console, error);
  // Only the shape of the location is fixed, four hex digits on each side of a colon; its value is
  // taken from the error itself.
  EXPECT_TRUE(std::regex_match(error.location, std::regex("[0-9A-F]{4}:[0-9A-F]{4}")));
  EXPECT_EQ(terminal.screen,
            "C:\\>\n" + big5("檔案找不到 在 模組 VX-DOS   在 位址 ") + error.location + "\n"_bytes);
  EXPECT_EQ(raisedAt().location, error.location);  // one site, one location
}

TEST(EndOfRunTest, TheKeyRequestIsMadeOnlyWhenAUserIsWatching) {
  testing::RecordingTerminal terminal;
  Console console(terminal);
  requestKeyIfWatched(console);
  // With nobody watching, nothing is printed, so redirected output stays free of the request.
  EXPECT_EQ(terminal.screen, "");
  terminal.watched = true;
  requestKeyIfWatched(console);
  EXPECT_EQ(terminal.screen, "\n" + big5("請按任意鍵返回系統") + "\n");
  EXPECT_EQ(terminal.keyRequests, 1);
}

TEST(EndOfRunTest, TheBreakIsShownRightBehindTheText) {
  testing::RecordingTerminal terminal;
  Console console(terminal);
  console.printContinuing("C:\\>dir"_bytes);
  reportBreak(console);
  // Unlike the error report, this adds no line break of its own, before or after.
  EXPECT_EQ(terminal.screen, "C:\\>dir" + big5("*中斷*"));
}

TEST(EndOfRunTest, EveryCodeHasItsMessage) {
  EXPECT_STREQ(messageOf(ErrorCode::InputPastEnd).utf8().data(), "檔案中已無資料");
  EXPECT_STREQ(messageOf(ErrorCode::PathNotFound).utf8().data(), "路徑找不到");
  // A number without a message gets the general text, which the loop below uses to detect codes
  // missing from the table.
  EXPECT_STREQ(messageOf(static_cast<ErrorCode>(99)).utf8().data(), "無法列印的錯誤");
  for (int code : {5, 6, 7, 9, 10, 13, 14, 25, 52, 53, 54, 55, 57, 61, 62, 67, 70, 71, 72, 75, 76})
    EXPECT_STRNE(messageOf(static_cast<ErrorCode>(code)).utf8().data(), "無法列印的錯誤") << code;
}

}  // namespace
}  // namespace vx
