// The word table's files where the system will neither cut back, replace nor remove a mapped
// file: a new index takes the index's name while runs still map the old one, which goes once
// unmapped, and the table itself is never mapped.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dictionary/index_cache.h"
#include "dictionary/reference_table.h"
#include "dictionary/word_table_fixture.h"
#include "host/file_system.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class IndexCacheWindowsTest : public testing::WordTableFixture {
 protected:
  void SetUp() override {
    session.indexDirectory = cache();
    load(texts.table(5000));
  }
  std::string cache() const { return here.directory.path() + "/cache"; }
  // Which file the index's name holds now.
  std::uint64_t indexUnderTheName(const std::string& name) const {
    host::Result<host::FileStatus> status = host::statusOf(cache() + "/" + name);
    return status ? status->stamp.inode : 0;
  }
  std::vector<std::string> filesInCache() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cache()))
      names.push_back(entry.path().filename().string());
    return names;
  }
  void loadAnotherTable() {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    here.directory.write("vx.dat", texts.table(5000));
  }

  testing::RandomTexts texts{91};
};

TEST_F(IndexCacheWindowsTest, ANewIndexReplacesOneThisRunMapsAndTheOldGoesOnceUnmapped) {
  std::vector<std::string> first = filesInCache();
  ASSERT_EQ(first.size(), 1u);
  std::vector<Big5Text> before = keys();
  std::uint64_t mapped = indexUnderTheName(first[0]);
  loadAnotherTable();
  testing::Dialogue other;
  other.session.indexDirectory = cache();
  {
    testing::CurrentDirectory there(here.directory.path());
    loadDictionary(other.session);
  }
  // The other run's index has the name; this run still reads the index it mapped.
  EXPECT_EQ(keys(), before);
  ASSERT_TRUE(other.session.state.dictionary);
  EXPECT_NE(other.session.state.dictionary->key(1), Big5Text());
  std::vector<std::string> names = filesInCache();
  EXPECT_LE(names.size(), 2u);
  EXPECT_NE(std::find(names.begin(), names.end(), first[0]), names.end());
  std::uint64_t replacement = indexUnderTheName(first[0]);
  EXPECT_NE(replacement, mapped);
  EXPECT_NE(replacement, 0u);

  // Unmapped by both runs, whatever was moved aside is gone after the next cleaning.
  for (testing::Dialogue* run : {&dialogue, &other}) {
    run->session.state.dictionary.reset();
    run->session.files.closeAll();
  }
  loadAnotherTable();
  loadDictionary(session);
  EXPECT_EQ(filesInCache(), first);
  EXPECT_NE(indexUnderTheName(first[0]), replacement);
  testing::ReferenceTable reference = testing::readReferenceTable(here.directory.pathOf("vx.dat"));
  EXPECT_EQ(keys(), reference.keys);
}

// The system keeps a mapped file from being cut back, so the table a run reads is not mapped: the
// user's editor saves it whatever runs use it.
TEST_F(IndexCacheWindowsTest, TheTableARunReadsCanBeSavedByTheUsersEditor) {
  ASSERT_TRUE(state.dictionary);
  here.directory.write("vx.dat", "a,b\r\n");
  EXPECT_EQ(here.directory.read("vx.dat"), "a,b\r\n");
}

}  // namespace
}  // namespace vx
