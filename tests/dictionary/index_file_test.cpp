#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>
#include <tuple>
#include <utility>

#include "dictionary/index_cache.h"
#include "dictionary/index_file_bytes.h"
#include "dictionary/plain_scan.h"
#include "dictionary/reference_table.h"
#include "dictionary/translator.h"
#include "dictionary/word_table_fixture.h"
#include "host/file.h"
#include "support/big5_bytes.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Waits until a change of the table now would show in its times, so that the index built next
// is believed on the table's times alone.
void letTheTablesTimesSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

// The compiled index file: kept for the next start, and believed only while it matches the table.
class IndexFileTest : public testing::WordTableFixture {
 protected:
  void SetUp() override {
    session.indexDirectory = cache();
    load(texts.table(5000));
  }
  std::string cache() const { return here.directory.path() + "/cache"; }
  std::string tablePath() const { return here.directory.path() + "/vx.dat"; }
  // The index files in the cache.
  std::vector<std::string> indexFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(cache()))
      if (entry.path().extension() == ".idx") files.push_back(entry.path().string());
    return files;
  }
  // The one index file in the cache and its inode, which a new file changes.
  std::pair<std::string, ino_t> indexFile() const {
    std::vector<std::string> files = indexFiles();
    EXPECT_EQ(files.size(), 1u);
    struct stat info {};
    if (!files.empty()) ::stat(files[0].c_str(), &info);
    return {files.empty() ? "" : files[0], info.st_ino};
  }
  void start() {
    session.files.closeAll();
    loadDictionary(session);
  }
  // Makes the index at `path`, of whatever table, name the table as it now stands.
  void plantForThisTable(const std::string& path) {
    testing::IndexFileBytes index(path);
    index.header.table = stampOf(*host::File::open(tablePath(), {}));
    index.header.timesTell = 1;
    index.header.coveredBytes =
        std::min<std::uint64_t>(index.header.coveredBytes, index.header.table.size);
    index.write();
  }
  void expectTheReference() {
    testing::ReferenceTable reference = testing::readReferenceTable(tablePath());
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
  expectTheReference();
  EXPECT_EQ(indexFiles().size(), 1u);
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

  fs::resize_file(rebuilt.first, fs::file_size(rebuilt.first) / 2);
  start();
  expectTheReference();
  EXPECT_NE(indexFile().second, rebuilt.second);
}

TEST_F(IndexFileTest, AnotherTablesIndexIsNotBelieved) {
  auto [path, inode] = indexFile();
  fs::copy_file(path, here.directory.path() + "/other.idx");
  here.directory.write("vx.dat", texts.table(5000));
  fs::copy_file(here.directory.path() + "/other.idx", path, fs::copy_options::overwrite_existing);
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

// Once a change of the table would show in its times, a start believes the index on the table's
// identity alone, without reading the table; until then, or once the times changed, it compares
// the table's bytes. Here an index whose record of those bytes is wrong shows which it did.
TEST_F(IndexFileTest, AnIndexIsBelievedOnTheTablesTimesOnlyWhereTheyTell) {
  auto forgeTheBytesHash = [&] {
    testing::IndexFileBytes index(indexFile().first);
    index.header.coveredHash ^= 1;
    index.write();
    return indexFile().second;
  };
  // Within a tick of the table's last change, as far as the times can tell; a machine slow
  // enough to take longer than that between the write and the start tries again.
  for (int tries = 0; tries < 5 && testing::IndexFileBytes(indexFile().first).header.timesTell;
       ++tries) {
    here.directory.write("vx.dat", texts.table(5000));
    start();
  }
  ASSERT_EQ(testing::IndexFileBytes(indexFile().first).header.timesTell, 0u);
  ino_t forged = forgeTheBytesHash();
  start();
  EXPECT_NE(indexFile().second, forged);
  expectTheReference();

  here.directory.write("vx.dat", texts.table(5000));
  letTheTablesTimesSettle();
  start();
  EXPECT_EQ(testing::IndexFileBytes(indexFile().first).header.timesTell, 1u);
  forged = forgeTheBytesHash();
  start();
  EXPECT_EQ(indexFile().second, forged);
  expectTheReference();

  ::utimensat(AT_FDCWD, tablePath().c_str(), nullptr, 0);
  start();
  EXPECT_NE(indexFile().second, forged);
  expectTheReference();
}

// A rewrite of the table in place that keeps its size and its modification time is seen by its
// change time, or, where the index was built within a tick of the table's last change, by its
// bytes.
TEST_F(IndexFileTest, ATableRewrittenInPlaceWithItsTimesKeptIsRead) {
  for (bool settled : {false, true}) {
    SCOPED_TRACE(settled);
    here.directory.write("vx.dat", texts.table(5000));
    if (settled) letTheTablesTimesSettle();
    start();
    if (settled) {
      EXPECT_EQ(testing::IndexFileBytes(indexFile().first).header.timesTell, 1u);
    }
    std::string changed = table().str();
    for (std::size_t at = 0; (at = changed.find("stu", at)) != std::string::npos; at += 3)
      changed[at] = 'S';
    testing::rewriteKeepingTimes(tablePath(), changed);
    start();
    expectTheReference();
  }
}

// Another program rewrites the table in place, one key changed and its size kept, after the
// first build cut the table into records and before it hashed their bytes: the index of what
// the cut read is not left for later starts, which would find the hash matching the new bytes.
// Where the table's times had settled before the start, its stamp alone shows the write.
TEST_F(IndexFileTest, ATableWrittenWhileItsIndexIsBuiltLeavesNoIndexToBelieve) {
  for (auto [settled, timesKept] :
       {std::pair{false, false}, {false, true}, {true, false}, {true, true}}) {
    SCOPED_TRACE(::testing::Message() << "settled " << settled << ", times kept " << timesKept);
    here.directory.write("vx.dat", texts.table(5000));
    if (settled) letTheTablesTimesSettle();
    std::string changed = table().str();
    changed[changed.find_first_of("abx")] = 'q';
    session.afterIndexCut = [&] {
      if (timesKept) {
        testing::rewriteKeepingTimes(tablePath(), changed);
      } else {
        int fd = ::open(tablePath().c_str(), O_WRONLY);
        ASSERT_EQ(::pwrite(fd, changed.data(), changed.size(), 0),
                  static_cast<ssize_t>(changed.size()));
        ::close(fd);
      }
    };
    start();
    session.afterIndexCut = nullptr;
    for (int later = 0; later < 2; ++later) {
      start();
      expectTheReference();
      testing::ReferenceTable reference = testing::readReferenceTable(tablePath());
      for (const auto& [key, entry] : testing::latestEntryOfEachKey(reference))
        ASSERT_EQ(matchLine(state.dictionary.get(), key, lengthOf(key)).entries.front(), entry)
            << testing::readable(key);
    }
  }
}

// The index of another table at this table's path, made to name this table's identity: believed
// if it were of this build's format, built again since it is not.
TEST_F(IndexFileTest, AnIndexOfAnotherFormatIsBuiltAgain) {
  testing::IndexFileBytes other(indexFile().first);
  here.directory.write("vx.dat", texts.table(5000));
  start();
  testing::IndexFileBytes current(indexFile().first);
  other.header.table = current.header.table;
  other.header.timesTell = 1;
  other.header.coveredBytes = current.header.coveredBytes;
  other.header.coveredHash = current.header.coveredHash;
  other.header.format ^= 1;
  other.write();
  start();
  expectTheReference();
  EXPECT_EQ(testing::IndexFileBytes(indexFile().first).header.format, indexFormat());
}

// An index file of any bytes gives at worst a wrong translation: whatever its offsets say, every
// text is read from inside the table and every walk stays inside the index.
TEST_F(IndexFileTest, ForgedOffsetsGiveAtWorstAWrongTranslation) {
  letTheTablesTimesSettle();
  start();  // the index now says that the table's times tell, and is believed on them alone
  const std::string path = indexFile().first;
  const std::string tableBytes = table().str();
  const testing::IndexFileBytes pristine(path);
  ASSERT_EQ(pristine.header.timesTell, 1u);
  std::mt19937 random(5);
  struct Forgery {
    const char* name;
    std::function<void(testing::IndexFileBytes&)> forge;
  };
  // Every record's place as `place` gives it: the start of its block, and its word.
  using Place = std::pair<std::uint64_t, std::uint32_t>;
  auto everyRecord = [](std::function<Place(std::size_t)> place) {
    return [place](testing::IndexFileBytes& index) {
      auto* blocks = index.array<std::uint64_t>(index.layout.blocks);
      auto* words = index.array<std::uint32_t>(index.layout.records);
      for (std::size_t k = 0; k < index.header.entryCount; ++k)
        std::tie(blocks[k / kRecordsPerBlock], words[k]) = place(k);
    };
  };
  auto everyUnit = [](std::function<void(std::size_t, TrieUnit&)> change) {
    return [change](testing::IndexFileBytes& index) {
      auto* units = index.array<TrieUnit>(index.layout.units);
      for (std::size_t u = 0; u < index.header.unitCount; ++u) change(u, units[u]);
    };
  };
  const std::uint64_t lastByte = tableBytes.size() - 1;
  const Forgery forgeries[] = {
      {"records past the table", everyRecord([](std::size_t) {
         return Place{std::uint64_t{1} << 40, 0};
       })},
      {"records and keys as far as they go", everyRecord([](std::size_t) {
         return Place{~std::uint64_t{0}, ~std::uint32_t{0}};
       })},
      {"records at the table's last byte", everyRecord([&](std::size_t) {
         return Place{lastByte, 0};
       })},
      {"keys running past the table", everyRecord([&](std::size_t) {
         return Place{lastByte, kWholeKeyBit};
       })},
      {"records and keys anywhere", everyRecord([&](std::size_t k) {
         return Place{k * 7919 % lastByte, static_cast<std::uint32_t>(k % 40 << (k % 2 * 31))};
       })},
      {"leaves of entries past the table", everyUnit([](std::size_t, TrieUnit& unit) {
         if (unit.base & kLeaf) unit.base = 0xFFFFFFFFu;
       })},
      {"leaves of other entries", everyUnit([](std::size_t u, TrieUnit& unit) {
         if (unit.base & kLeaf) unit.base = kLeaf | static_cast<std::uint32_t>(1 + u % 5000);
       })},
      {"whole keys at other records", everyRecord([&](std::size_t k) {
         return Place{k * 7919 % lastByte, kWholeKeyBit | static_cast<std::uint32_t>(k % 12)};
       })},
      {"bases past the units", everyUnit([](std::size_t, TrieUnit& unit) {
         if (!(unit.base & kLeaf)) unit.base |= kBaseBits;
       })},
      {"parents anywhere", everyUnit([&](std::size_t u, TrieUnit& unit) {
         unit.check = static_cast<std::uint32_t>(u % 7);
       })},
      {"any bytes",
       [&](testing::IndexFileBytes& index) {
         for (std::size_t at = sizeof(IndexHeader); at < index.bytes().size(); ++at)
           index.bytes()[at] = static_cast<char>(random());
       }},
  };
  for (const Forgery& forgery : forgeries) {
    SCOPED_TRACE(forgery.name);
    testing::IndexFileBytes index = pristine;
    forgery.forge(index);
    index.write();
    ino_t forged = indexFile().second;
    start();
    ASSERT_EQ(indexFile().second, forged);  // believed
    for (const Big5Text& text : keys()) ASSERT_NE(tableBytes.find(text.str()), std::string::npos);
    for (const Big5Text& text : values()) ASSERT_NE(tableBytes.find(text.str()), std::string::npos);
    for (int i = 0; i < 50; ++i) {
      Big5Text line = texts.line();
      for (std::uint32_t entry : matchLine(state.dictionary.get(), line, lengthOf(line)).entries) {
        ASSERT_GE(entry, 1u);
        ASSERT_LE(entry, state.dictionary->count());
      }
      dialogue.say("|||"_bytes + line);
    }
  }
  testing::IndexFileBytes longer = pristine;
  longer.header.unitCount += 1;  // counts that the file is too short for
  longer.write();
  start();
  expectTheReference();
  testing::IndexFileBytes inside = pristine;
  inside.header.coveredBytes = tableBytes.find(',') + 1;  // the rest reads one field short
  inside.write();
  start();
  expectTheReference();
}

// Run in a child with a deadline, since it would hang the test.
int exitStatusWithin(int seconds, const std::function<bool()>& work) {
  pid_t child = ::fork();
  if (child == 0) {
    ::alarm(static_cast<unsigned>(seconds));
    ::_exit(work() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST_F(IndexFileTest, AFifoAtTheIndexPathIsNoIndex) {
  auto [path, inode] = indexFile();
  fs::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  int status = exitStatusWithin(20, [&] {
    start();
    return keys() == testing::readReferenceTable(tablePath()).keys;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(IndexFileTest, AHugeFileAtTheIndexPathIsNotRead) {
  auto [path, inode] = indexFile();
  std::string huge = here.directory.path() + "/huge";
  { std::ofstream(huge) << "x"; }
  fs::resize_file(huge, std::uintmax_t{8} << 30);
  fs::remove(path);
  fs::create_symlink(huge, path);
  start();
  expectTheReference();
  struct rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss, 1 << 20);  // KiB: far from the 8 GiB
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(fs::file_size(huge), std::uintmax_t{8} << 30);
}

TEST_F(IndexFileTest, WhatDeadWritersLeftIsRemoved) {
  std::string name = indexFile().first;
  // What writers of this build and of earlier ones left, and one still writing.
  const std::string left[] = {name + ".writing.AbCdEf", name + ".12345.tmp", name + ".1.AbCdEf"};
  std::string writing = name + ".writing.GhIjKl";
  for (const std::string& file : left) std::ofstream(file) << "part";
  std::ofstream(writing) << "part";
  // Names no run makes: the user's own files, however like an index's they look.
  const std::string usersOwn[] = {name + ".bak",      name + ".backup",    name + ".1.bak",
                                  name + ".x.AbCdEf", name + ".1.AbCdEfG", name + "..AbCdEf",
                                  name + ".1.Ab-dEf", name + ".writing.",  name + ".writing.AbC",
                                  name + ".AbCdEf"};
  for (const std::string& file : usersOwn) std::ofstream(file) << "mine";
  int writer = ::open(writing.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  here.directory.write("vx.dat", texts.table(5000));
  start();
  for (const std::string& file : left) EXPECT_FALSE(fs::exists(file)) << file;
  EXPECT_TRUE(fs::exists(writing));
  for (const std::string& file : usersOwn) EXPECT_TRUE(fs::exists(file)) << file;
  ::close(writer);
}

TEST_F(IndexFileTest, TheCacheKeepsTheIndexesOfLiveTablesWithinItsBound) {
  std::string first = indexFile().first;
  testing::TempDirectory gone, other;
  for (const testing::TempDirectory* place : {&gone, &other}) {
    place->writeWordTable(texts.table(5000));
    testing::CurrentDirectory moved(place->path());
    testing::Dialogue run;
    run.session.indexDirectory = cache();
    loadDictionary(run.session);
  }
  ASSERT_EQ(indexFiles().size(), 3u);
  std::ofstream(cache() + "/0123456789abcdef.idx") << "no index of this format";
  fs::remove(gone.pathOf("vx.dat"));
  here.directory.write("vx.dat", texts.table(5000));  // a new index, and the cache cleaned
  start();
  std::vector<std::string> left = indexFiles();
  EXPECT_EQ(left.size(), 2u);
  EXPECT_TRUE(fs::exists(first));

  // Past the bound, the oldest go first; the one just written stays.
  std::string older = left[0] == first ? left[1] : left[0];
  fs::last_write_time(older, fs::file_time_type::clock::now() - std::chrono::hours(1));
  IndexCache::at(cache(), false)->clean(first, fs::file_size(first) + fs::file_size(older) - 1);
  EXPECT_EQ(indexFiles(), std::vector<std::string>{first});
  IndexCache::at(cache(), false)->clean(first, 0);
  EXPECT_EQ(indexFiles(), std::vector<std::string>{first});
}

// A cache directory that others can write is not used at all: not read, and never written
// through the links someone planted there.
TEST_F(IndexFileTest, ACacheOthersCanWriteIsNotUsed) {
  std::string victim = here.directory.path() + "/notes.txt";
  std::ofstream(victim) << "my notes";
  auto [name, inode] = indexFile();
  ::chmod(cache().c_str(), 0777);
  here.directory.write("vx.dat", texts.table(5000));
  // The old table's index, made to name the new table, and links for every name a run of the
  // old writer would have written through.
  plantForThisTable(name);
  for (int pid = ::getpid() - 50; pid < ::getpid() + 50; ++pid)
    fs::create_symlink(victim, name + "." + std::to_string(pid) + ".tmp");
  ino_t planted = indexFile().second;
  start();
  expectTheReference();
  EXPECT_EQ(testing::TempDirectory::readFile(victim), "my notes");
  EXPECT_EQ(indexFile().second, planted);
}

TEST_F(IndexFileTest, ACacheOfAnotherUserIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to give the cache to another user";
  auto [name, inode] = indexFile();
  ASSERT_EQ(::chown(cache().c_str(), 65534, 65534), 0);
  ::chmod(cache().c_str(), 0755);
  here.directory.write("vx.dat", texts.table(5000));
  // What that user's index would say about this table is not believed.
  plantForThisTable(name);
  ino_t planted = indexFile().second;
  start();
  expectTheReference();
  EXPECT_EQ(indexFile().second, planted);
}

// The program's own rebuilds write a new file and rename it: a run that has the old index mapped
// keeps reading what it mapped.
TEST_F(IndexFileTest, ARebuildLeavesTheIndexAnotherRunMappedAsItWas) {
  testing::ReferenceTable before = testing::readReferenceTable(tablePath());
  auto [path, inode] = indexFile();
  start();  // this run maps the index file
  std::string replacement = here.directory.path() + "/vx.dat.new";
  std::ofstream(replacement, std::ios::binary) << texts.table(5000);
  fs::rename(replacement, tablePath());
  testing::Dialogue other;
  other.session.indexDirectory = cache();
  loadDictionary(other.session);
  EXPECT_NE(indexFile().second, inode);
  EXPECT_EQ(keys(), before.keys);
  EXPECT_EQ(values(), before.values);
}

TEST_F(IndexFileTest, TheCacheIsTheUsersAloneAndItsFilesFollowTheUmask) {
  struct stat info;
  ASSERT_EQ(::stat(cache().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  mode_t mask = ::umask(0);
  ::umask(mask);
  ASSERT_EQ(::stat(indexFile().first.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);
}

}  // namespace
}  // namespace vx
