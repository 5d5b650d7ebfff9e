#include "dictionary/record_field.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/reference_table.h"
#include "runtime/files/channels.h"
#include "support/big5_bytes.h"
#include "support/temp_directory.h"

namespace vx {
namespace {

std::string hexOf(const Big5Text& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

// The bytes of a hex text; "." is none, "-" a refusal.
std::optional<Big5Text> bytesOf(const std::string& hex) {
  if (hex == "-") return std::nullopt;
  Big5Text bytes;
  for (std::size_t at = 0; hex != "." && at < hex.size(); at += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
  return bytes;
}

// What big5_records.py makes of a word pair: the key's field, the value's, the whole record.
struct PythonRecord {
  std::optional<Big5Text> key, value, record;
};

std::vector<PythonRecord> writtenByPython(const std::vector<std::pair<Big5Text, Big5Text>>& pairs) {
  testing::TempDirectory scratch;
  std::string pairsHex;
  for (const auto& [key, value] : pairs) pairsHex += hexOf(key) + " " + hexOf(value) + "\n";
  scratch.write("pairs", pairsHex);
  std::string command = "python3 " + std::string(VX_SOURCE_DIR) +
                        "/tests/scripts/python_records.py <" + scratch.pathOf("pairs") + " >" +
                        scratch.pathOf("records");
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::istringstream lines(scratch.read("records"));
  std::vector<PythonRecord> records;
  for (std::string key, value, record; lines >> key >> value >> record;)
    records.push_back({bytesOf(key), bytesOf(value), bytesOf(record)});
  return records;
}

// Texts made of the bytes that matter to the field syntax, every one of up to four of them, and
// random longer ones.
std::vector<std::pair<Big5Text, Big5Text>> wordPairs() {
  static const char kBytes[] = {'a', ' ', ',', '"', '\t', '\xA4', '\x5D'};
  std::vector<Big5Text> texts{Big5Text()};
  for (std::size_t from = 0; texts.back().size() < 4; ++from)
    for (char byte : kBytes) texts.push_back(texts[from] + Big5Text(1, byte));
  testing::RandomTexts random(11);
  std::vector<std::pair<Big5Text, Big5Text>> pairs;
  for (const Big5Text& text : texts) {
    pairs.emplace_back(text, random.text(3));
    pairs.emplace_back(random.key(), text);
  }
  return pairs;
}

// The teaching command and big5_records.py write the same field for every text, and refuse the
// same texts; the records the script writes read back through a channel as the pairs it was given.
TEST(RecordFieldTest, ThePythonWriterAgreesAndItsRecordsReadBack) {
  std::vector<std::pair<Big5Text, Big5Text>> pairs = wordPairs();
  std::vector<PythonRecord> written = writtenByPython(pairs);
  ASSERT_EQ(written.size(), pairs.size());
  std::string table;
  std::vector<std::pair<Big5Text, Big5Text>> kept;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& [key, value] = pairs[i];
    ASSERT_EQ(written[i].key, recordFieldOf(key)) << testing::readable(key);
    ASSERT_EQ(written[i].value, recordFieldOf(value)) << testing::readable(value);
    if (written[i].record) {
      table += written[i].record->str();
      kept.push_back(pairs[i]);
    }
  }
  testing::TempDirectory directory;
  directory.write("vx.dat", table);
  Channels files;
  files.openInput(Big5Text(directory.pathOf("vx.dat")), 1);
  for (const auto& [key, value] : kept) {
    EXPECT_EQ(files.readField(1), key);
    EXPECT_EQ(files.readField(1), value);
  }
  EXPECT_TRUE(files.atEnd(1));
}

}  // namespace
}  // namespace vx
