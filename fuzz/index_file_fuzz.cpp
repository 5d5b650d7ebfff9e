#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary/compiled_index.h"
#include "dictionary/index_cache.h"
#include "dictionary/translator.h"
#include "dictionary/word_store.h"
#include "dictionary/word_table.h"
#include "fuzz_directory.h"
#include "state/errors.h"
#include "support/dialogue.h"

namespace {

const std::string kTable =
    "stu,old\r\nstudent,learner\r\n\"a,b\",  \" c\"\r\nab,X\r\nb,Y\r\nb,Z\r\nbook,reads\r\n";
const std::string kLines[] = {"student book ab b", "stustudent", "a,b ab", "bbbb", "zz"};

// Where the target's table keeps its index, the table as a load finds it, and its entries as a
// load without an index reads them.
struct Place {
  std::string index;
  vx::host::FileStamp table;
  std::vector<std::pair<vx::Big5Text, vx::Big5Text>> entries;
};

std::vector<std::pair<vx::Big5Text, vx::Big5Text>> entriesOf(const vx::WordStore& store) {
  std::vector<std::pair<vx::Big5Text, vx::Big5Text>> entries;
  for (std::size_t entry = 1; entry <= store.count(); ++entry)
    entries.emplace_back(store.key(entry), store.value(entry));
  return entries;
}

const Place& place() {
  static const Place place = [] {
    fuzzDirectory().writeWordTable(kTable);
    std::string cache = fuzzDirectory().path() + "/cache";
    vx::host::Result<vx::host::File> table =
        vx::host::File::open(fuzzDirectory().pathOf("vx.dat"), {});
    Place made{vx::IndexCache::at(cache, true)->indexFileFor(vx::tablePathOf(*table)),
               vx::stampOf(*table),
               {}};
    vx::testing::Dialogue dialogue;
    vx::loadDictionary(dialogue.session);
    made.entries = entriesOf(*dialogue.session.state.dictionary);
    return made;
  }();
  return place;
}

// Whether every text of the store was read from inside the table.
bool textsFromTheTable(const vx::WordStore& store) {
  for (std::size_t entry = 0; entry <= store.count() + 1; ++entry)
    if (kTable.find(store.key(entry).str()) == std::string::npos ||
        kTable.find(store.value(entry).str()) == std::string::npos)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  place();
  return 0;
}

// Any bytes as the body of an index file, under a header that names the target's table and
// counts taken from the first bytes: the load believes it (or, where its end lies inside a
// record, reads the table whole), every text it gives is read from inside the table, every match
// names one of the table's entries, and no translation ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  vx::IndexHeader header{};
  std::memcpy(header.magic, "VXINDEX\n", 8);
  header.format = vx::indexFormat();
  header.byteOrder = 0x01020304u;
  header.headerSize = sizeof header;
  header.table = place().table;
  header.timesTell = 1;
  // Counts a table of this size could have: any others are no index, and the table is indexed
  // anew.
  header.entryCount = data[3] % 8;
  header.unitCount = data[0] + data[1] % 4 * 256;
  header.coveredBytes = std::min<std::uint64_t>(data[4], kTable.size());
  std::string file(reinterpret_cast<const char*>(&header), sizeof header);
  file.append(reinterpret_cast<const char*>(data) + 5, size - 5);
  file.resize(vx::layoutOf(header)->size, '\0');
  std::ofstream(place().index, std::ios::binary | std::ios::trunc) << file;

  vx::testing::Dialogue dialogue;
  dialogue.session.indexDirectory = fuzzDirectory().path() + "/cache";
  vx::loadDictionary(dialogue.session);
  const vx::WordStore& store = *dialogue.session.state.dictionary;
  bool believed = store.indexed() == header.entryCount;
  if (!(believed || entriesOf(store) == place().entries) || !textsFromTheTable(store))
    __builtin_trap();
  for (const std::string& line : kLines) {
    vx::Big5Text text(line);
    for (std::uint32_t entry : vx::matchLine(&store, text, vx::lengthOf(text)).entries)
      if (entry == 0 || entry > store.count()) __builtin_trap();
    dialogue.say(vx::Big5Text(std::string_view("|||")) + text);
  }
  return 0;
}
