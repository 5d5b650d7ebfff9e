/*
 * Loads word tables from disk and compares the result with the arrays the program expects, then
 * looks at what a load leaves behind in the session: the last record, the data directory and the
 * open channels. The tests write vx.dat and vx.ph into a temporary directory, mostly through the
 * fixture, and read the entries back as keys() and values(). A load leaves channel 1 open on the
 * table, so a test closes it before it loads or reloads again. The last test adds a second thread
 * and a file lock to show that a reload waits for a writer.
 */
#include "dictionary/word_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "dictionary/word_table_fixture.h"
#include "support/big5_bytes.h"

namespace vx {
namespace {

using Texts = std::vector<testing::Big5Bytes>;

class WordTableTest : public testing::WordTableFixture {};

TEST_F(WordTableTest, RecordsBecomeEntriesBetweenTwoEmptyElements) {
  struct {
    const char* table;
    Texts keys;
    Texts values;
  } cases[] = {
      {"", {"", ""}, {"", ""}},
      {"a,A\r\nb,      B\r\nc,C\r\n", {"", "a", "b", "c", ""}, {"", "A", "B", "C", ""}},
      {",empty key\r\n", {"", "", ""}, {"", "empty key", ""}},
      {"k,first\r\nk,second\r\n", {"", "k", "k", ""}, {"", "first", "second", ""}},
      {"no line end,at all", {"", "no line end", ""}, {"", "at all", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    session.files.closeAll();
    load(c.table);
    EXPECT_EQ(keys(), c.keys);
    EXPECT_EQ(values(), c.values);
    // The index ends on the empty element after the last record: three records make five elements,
    // 0 to 4, and leave 4 here.
    EXPECT_EQ(state.loadIndex, static_cast<Single>(c.keys.size() - 1));
  }
}

TEST_F(WordTableTest, TheLoadLeavesTheLastRecordAndChannelOneAtTheEnd) {
  state.inputLine = "typed"_bytes;
  load("", "\"\"\r\n");
  EXPECT_EQ(state.inputLine, "typed");  // no record read
  session.files.closeAll();
  // The second field and the second line of vx.ph stay unread. As that file still has a line left,
  // channel 1 standing at its end must be the table.
  load("a,A\r\nb,B\r\nc,C\r\n", "data/,ignored\r\nmore\r\n");
  EXPECT_EQ(state.inputLine, "c");
  EXPECT_EQ(state.fieldTwo, "C");
  EXPECT_EQ(state.dataDir, "data/");
  EXPECT_TRUE(session.files.isOpen(1));
  EXPECT_TRUE(session.files.atEnd(1));
  EXPECT_FALSE(session.files.isOpen(2));
}

TEST_F(WordTableTest, AMissingOrShortFileEndsTheRun) {
  EXPECT_EQ(errorOf([&] { loadDictionary(session); }), ErrorCode::FileNotFound);
  here.directory.write("vx.dat", "a,A\r\n");
  EXPECT_EQ(errorOf([&] { loadDictionary(session); }), ErrorCode::FileNotFound);  // no vx.ph
  session.files.closeAll();
  EXPECT_EQ(errorOf([&] { load("a,A\r\n", ""); }), ErrorCode::InputPastEnd);
  session.files.closeAll();
  EXPECT_EQ(errorOf([&] { load("a,A\r\nb\r\n"); }), ErrorCode::InputPastEnd);
}

TEST_F(WordTableTest, TheReloadReadsTheTableOfTheDataDirectoryAfterACd) {
  load("a,A\r\n");
  here.directory.write("vx.dat", "a,A\r\nb,B\r\n");
  mkdir((here.directory.path() + "/elsewhere").c_str(), 0755);
  // No vx.dat lies in the new current directory, so a reload that looked there could not find b.
  testing::CurrentDirectory moved(here.directory.path() + "/elsewhere");
  session.files.close(1);
  reloadDictionary(session);
  EXPECT_EQ(keys(), (Texts{"", "a", "b", ""}));
  EXPECT_TRUE(session.files.atEnd(1));
}

TEST_F(WordTableTest, TheReloadWaitsForAnAppendInProgressAndFreesTheTableAtItsEnd) {
  load("a,A\r\n");
  session.files.close(1);
  // A flock lock belongs to the open file, not to the process, so this descriptor shuts out the
  // reader even within one program.
  int writer = open("vx.dat", O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_EQ(flock(writer, LOCK_EX), 0);
  ASSERT_EQ(write(writer, "b,", 2), 2);  // half a record, as another run is writing it
  std::optional<ErrorCode> failed;
  // An exception leaving a thread's function would terminate the whole test program, so the code
  // is carried out in failed and read only after the join.
  std::thread reader([&] {
    try {
      reloadDictionary(session);
    } catch (const RunError& error) {
      failed = error.code;
    }
  });
  // A reader slower than this only weakens the test, it cannot fail it: the record is then
  // complete before the reload starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the reader is under way
  ASSERT_EQ(write(writer, "B\r\n", 3), 3);
  flock(writer, LOCK_UN);
  reader.join();
  close(writer);
  EXPECT_FALSE(failed);
  EXPECT_EQ(keys(), (Texts{"", "a", "b", ""}));
  // At the end of its data the channel stays open, and another run may append.
  int other = open("vx.dat", O_RDWR | O_CLOEXEC);
  // A separate open conflicts with a lock still held through channel 1, and LOCK_NB makes that a
  // failure instead of an endless wait.
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
  EXPECT_TRUE(session.files.isOpen(1));
}

}  // namespace
}  // namespace vx
