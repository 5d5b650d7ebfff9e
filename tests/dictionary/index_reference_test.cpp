#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "dictionary/index_file_bytes.h"
#include "dictionary/plain_scan.h"
#include "dictionary/reference_table.h"
#include "dictionary/teaching.h"
#include "dictionary/translator.h"
#include "dictionary/word_table_fixture.h"
#include "host/file.h"

namespace vx {
namespace {

// The index against the plain scan: on random tables and lines, after random teaching and after
// other programs wrote to the table, the same entries and the same texts every time.
class IndexReferenceTest : public testing::WordTableFixture,
                           public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) session.indexDirectory = cache();
  }
  std::string tablePath() const { return here.directory.path() + "/vx.dat"; }

  void expectTheReference(int lines) {
    testing::ReferenceTable reference = testing::readReferenceTable(tablePath());
    ASSERT_FALSE(reference.error);
    ASSERT_EQ(keys(), reference.keys);
    ASSERT_EQ(values(), reference.values);
    EXPECT_EQ(state.loadIndex, static_cast<Single>(reference.keys.size() - 1));
    if (reference.keys.size() > 2) {
      EXPECT_EQ(state.inputLine, reference.keys[reference.keys.size() - 2]);
      EXPECT_EQ(state.fieldTwo, reference.values[reference.values.size() - 2]);
    }
    EXPECT_TRUE(session.files.atEnd(1));
    // Each key alone finds its latest record: a trie of other bytes than the table's would not.
    for (const auto& [key, entry] : testing::latestEntryOfEachKey(reference))
      ASSERT_EQ(matchLine(state.dictionary.get(), key, lengthOf(key)).entries.front(), entry)
          << testing::readable(key);
    for (int i = 0; i < lines; ++i) {
      Big5Text line = texts.line();
      int length = lengthOf(line);
      LineMatches found = matchLine(state.dictionary.get(), line, length);
      LineMatches expected = testing::matchByPlainScan(line, length, reference.keys);
      ASSERT_EQ(found.entries, expected.entries) << testing::readable(line);
      ASSERT_EQ(found.endPosition, expected.endPosition) << testing::readable(line);
    }
  }

  // Another program's append, which starts a new line first.
  void appendAsAnotherProgram(std::string bytes) {
    std::string before = table().str();
    if (!before.empty() && before.back() != '\n' && before.back() != '\x1A') bytes = "\r\n" + bytes;
    int fd = ::open(tablePath().c_str(), O_WRONLY | O_APPEND);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  // The table with one byte changed and its size kept.
  std::string changedTable() {
    std::string bytes = table().str();
    std::size_t at = bytes.find_first_of("abx", static_cast<std::size_t>(texts.pick(bytes.size())));
    if (at != std::string::npos) bytes[at] = 'q';
    return bytes;
  }
  // Another program's rewrite of the same file, at a later tick of the clock than the load.
  void rewriteAsAnotherProgram(const std::string& bytes) {
    here.directory.write("vx.dat", bytes);
    struct timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 5, 0}};
    ::utimensat(AT_FDCWD, tablePath().c_str(), later, 0);
  }
  // A rewrite in place that keeps the size and the modification time, as a copy that keeps
  // times does: only the change time, or the bytes, can tell.
  void rewriteKeepingTimes(const std::string& bytes) {
    testing::rewriteKeepingTimes(tablePath(), bytes);
  }
  void start() {
    session.files.closeAll();
    loadDictionary(session);
  }
  // A new start, the index file having been written by another format for the table before a
  // rewrite that kept its size: were the format not checked, its identity would pass.
  void startAfterAnIndexOfAnotherFormat() {
    std::vector<std::string> indexes;
    if (GetParam())
      for (const auto& entry : std::filesystem::directory_iterator(cache()))
        if (entry.path().extension() == ".idx") indexes.push_back(entry.path().string());
    std::vector<testing::IndexFileBytes> stale(indexes.begin(), indexes.end());
    rewriteKeepingTimes(changedTable());
    for (testing::IndexFileBytes& index : stale) {
      index.header.table = stampOf(*host::File::open(tablePath(), {}));
      index.header.timesTell = 1;
      index.header.format ^= 1;
      index.write();
    }
    start();
  }
  std::string cache() const { return here.directory.path() + "/cache"; }

  testing::RandomTexts texts{20240601u + static_cast<unsigned>(GetParam())};
};

TEST_P(IndexReferenceTest, RandomTablesAndLines) {
  for (int records : {0, 1, 2, 7, 40, 300, 4000}) {
    SCOPED_TRACE(records);
    session.files.closeAll();
    load(texts.table(records));
    expectTheReference(records > 1000 ? 20 : 60);
  }
}

TEST_P(IndexReferenceTest, RandomTeachingAndOtherProgramsWritingTheTable) {
  load(texts.table(GetParam() ? 4000 : 200));
  expectTheReference(20);
  for (int step = 0; step < 80; ++step) {
    SCOPED_TRACE(step);
    bool started = false;
    switch (texts.pick(11)) {
      case 0:
        appendAsAnotherProgram(texts.record());
        break;
      case 1: {
        std::string record = texts.record();
        appendAsAnotherProgram(record.substr(0, record.size() - 2));  // no line end
        break;
      }
      case 2:
        appendAsAnotherProgram("\x1A");
        break;
      case 3:
        rewriteAsAnotherProgram(changedTable());
        break;
      case 4:
        rewriteKeepingTimes(changedTable());
        break;
      case 5:
        startAfterAnIndexOfAnotherFormat();
        started = true;
        break;
      case 6:
        start();
        started = true;
        break;
      default:
        break;
    }
    if (started) expectTheReference(5);
    state.inputLine = "\\\\ [" + texts.text(3) + "] [" + texts.text(3) + "]";
    state.inputLength = static_cast<Single>(lengthOf(state.inputLine));
    TeachingResult taught;
    try {
      taught = teachWordPair(session);
    } catch (const RunError& error) {
      FAIL() << messageOf(error.code).utf8() << "\n" << table();
    }
    // Only a taught pair reloads the table.
    if (taught == TeachingResult::Taught) expectTheReference(5);
    dialogue.takeScreen();
  }
}

TEST_P(IndexReferenceTest, RandomBytesLoadAsTheChannelReadsThem) {
  static const char kBytes[] = {'a', 'b', ',', '"', ' ', '\t', '\r', '\n', '\0', '\x1A', '\xA4'};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    int size = texts.pick(40);
    for (int i = 0; i < size; ++i) bytes += kBytes[texts.pick(sizeof kBytes)];
    SCOPED_TRACE(::testing::PrintToString(bytes));
    session.files.closeAll();
    here.directory.write("vx.dat", bytes);
    testing::ReferenceTable reference = testing::readReferenceTable(tablePath());
    if (reference.error) {
      EXPECT_EQ(errorOf([&] { load(bytes); }), *reference.error);
      continue;
    }
    load(bytes);
    ASSERT_EQ(keys(), reference.keys);
    ASSERT_EQ(values(), reference.values);
  }
}

INSTANTIATE_TEST_SUITE_P(InMemoryAndFromTheIndexFile, IndexReferenceTest, ::testing::Bool());

}  // namespace
}  // namespace vx
