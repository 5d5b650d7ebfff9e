#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "dictionary/plain_scan.h"
#include "dictionary/reference_table.h"
#include "dictionary/translator.h"
#include "dictionary/word_table_fixture.h"
#include "support/big5_bytes.h"

namespace vx {
namespace {

// The compiled index file: kept for the next start, and believed only while it matches the table.
class IndexFileTest : public testing::WordTableFixture {
 protected:
  void SetUp() override {
    session.indexDirectory = cache();
    load(texts.table(5000));
  }
  std::string cache() const { return here.directory.path() + "/cache"; }
  // The one index file in the cache and its inode, which a rewrite changes.
  std::pair<std::string, ino_t> indexFile() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(cache()))
      files.push_back(entry.path().string());
    EXPECT_EQ(files.size(), 1u);
    struct stat info {};
    if (!files.empty()) ::stat(files[0].c_str(), &info);
    return {files.empty() ? "" : files[0], info.st_ino};
  }
  void start() {
    session.files.closeAll();
    loadDictionary(session);
  }
  void expectTheReference() {
    testing::ReferenceTable reference =
        testing::readReferenceTable(here.directory.path() + "/vx.dat");
    ASSERT_EQ(keys(), reference.keys);
    ASSERT_EQ(values(), reference.values);
    for (int i = 0; i < 20; ++i) {
      Big5Text line = texts.line();
      int length = lengthOf(line);
      ASSERT_EQ(matchLine(state.dictionary.get(), line, length).entries,
                testing::matchByPlainScan(line, length, reference.keys).entries);
    }
  }

  testing::RandomTexts texts{77};
};

TEST_F(IndexFileTest, ATableSeenBeforeStartsFromItsIndexFile) {
  auto [path, inode] = indexFile();
  start();
  EXPECT_EQ(indexFile().second, inode);
  expectTheReference();

  std::string grown = table().str() + texts.table(20);  // a short tail is read on top of the index
  here.directory.write("vx.dat", grown);
  start();
  EXPECT_EQ(indexFile().second, inode);
  expectTheReference();
}

TEST_F(IndexFileTest, AnIndexThatDoesNotMatchTheTableIsBuiltAgain) {
  auto [path, inode] = indexFile();
  std::string changed = table().str();
  changed[changed.find_first_of("abx")] = 'q';  // same size, other bytes
  here.directory.write("vx.dat", changed);
  start();
  expectTheReference();
  auto rebuilt = indexFile();
  EXPECT_NE(rebuilt.second, inode);

  std::filesystem::resize_file(rebuilt.first, std::filesystem::file_size(rebuilt.first) / 2);
  start();
  expectTheReference();
  EXPECT_NE(indexFile().second, rebuilt.second);
}

TEST_F(IndexFileTest, AnotherTablesIndexIsNotBelieved) {
  auto [path, inode] = indexFile();
  std::filesystem::copy_file(path, here.directory.path() + "/other.idx");
  here.directory.write("vx.dat", texts.table(5000));
  std::filesystem::copy_file(here.directory.path() + "/other.idx", path,
                             std::filesystem::copy_options::overwrite_existing);
  start();
  expectTheReference();
}

TEST_F(IndexFileTest, ALongTailIsIndexedAgain) {
  auto [path, inode] = indexFile();
  here.directory.write("vx.dat", table().str() + texts.table(20000));
  start();
  expectTheReference();
  EXPECT_NE(indexFile().second, inode);
}

TEST_F(IndexFileTest, ACacheThatCannotBeWrittenOnlyCostsTime) {
  here.directory.write("not-a-directory", "");
  session.indexDirectory = here.directory.path() + "/not-a-directory/cache";
  start();
  expectTheReference();
  dialogue.say("\\\\ [stu] [learned]"_bytes);
  expectTheReference();
}

}  // namespace
}  // namespace vx
