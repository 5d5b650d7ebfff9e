#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/record_field.h"
#include "dictionary/reference_table.h"
#include "runtime/files/channels.h"
#include "runtime/files/field_reader.h"
#include "state/errors.h"
#include "support/big5_bytes.h"
#include "support/temp_directory.h"

// The scripts that make and rebuild word tables write and read records in Python: the fields
// they write are the teaching command's, and the records they read are the program's.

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

// tests/scripts/script_records.py with `option`, one line of hex for each of `lines`: the line it
// answers with for each, split into its hex texts.
std::vector<std::vector<std::optional<Big5Text>>> askTheScript(
    const std::string& option, const std::vector<std::string>& lines) {
  testing::TempDirectory scratch;
  std::string asked;
  for (const std::string& line : lines) asked += line + "\n";
  scratch.write("asked", asked);
  std::string command = "python3 " + std::string(VX_SOURCE_DIR) +
                        "/tests/scripts/script_records.py " + option + " <" +
                        scratch.pathOf("asked") + " >" + scratch.pathOf("answered");
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::istringstream answered(scratch.read("answered"));
  std::vector<std::vector<std::optional<Big5Text>>> answers;
  for (std::string line; std::getline(answered, line);) {
    std::istringstream texts(line);
    answers.emplace_back();
    for (std::string hex; texts >> hex;) answers.back().push_back(bytesOf(hex));
  }
  EXPECT_EQ(answers.size(), lines.size());
  answers.resize(lines.size());
  return answers;
}

// Texts made of the bytes that matter to the field syntax, every one of up to four of them,
// each paired with a random one.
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

// big5_records.py writes the teaching command's field for every text and refuses the texts it
// refuses; the records it writes read back through a channel as the pairs it was given.
TEST(ScriptRecordsTest, TheWriterWritesTheTeachingCommandsFieldsAndTheyReadBack) {
  std::vector<std::pair<Big5Text, Big5Text>> pairs = wordPairs();
  std::vector<std::string> asked;
  for (const auto& [key, value] : pairs) asked.push_back(hexOf(key) + " " + hexOf(value));
  auto written = askTheScript("", asked);
  Big5Text table;
  std::vector<std::pair<Big5Text, Big5Text>> kept;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& [key, value] = pairs[i];
    ASSERT_EQ(written[i].size(), 3u);
    ASSERT_EQ(written[i][0], recordFieldOf(key)) << testing::readable(key);
    ASSERT_EQ(written[i][1], recordFieldOf(value)) << testing::readable(value);
    if (written[i][2]) {
      table += *written[i][2];
      kept.push_back(pairs[i]);
    }
  }
  testing::TempDirectory directory;
  directory.write("vx.dat", table.str());
  Channels files;
  files.openInput(Big5Text(directory.pathOf("vx.dat")), 1);
  for (const auto& [key, value] : kept) {
    EXPECT_EQ(files.readField(1), key);
    EXPECT_EQ(files.readField(1), value);
  }
  EXPECT_TRUE(files.atEnd(1));
}

// The keys and values of a table's records as the program loads them, up to the end of its data
// or the read that fails there.
std::vector<std::optional<Big5Text>> recordsOf(const std::string& bytes) {
  std::string_view data(bytes.data(), readableEnd(bytes));
  std::vector<std::optional<Big5Text>> texts;
  try {
    for (std::size_t at = 0; at < data.size();) {
      std::string key, value;
      at = scanField(data, scanField(data, at, key).next, value).next;
      texts.emplace_back(Big5Text(key));
      texts.emplace_back(Big5Text(value));
    }
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, ErrorCode::InputPastEnd);
  }
  return texts;
}

// Tables of any bytes, and tables of records: table_records.py reads each key and value that the
// program reads, up to where the program meets the end of the data or fails.
TEST(ScriptRecordsTest, TheReaderReadsTheRecordsTheProgramReads) {
  static const char kBytes[] = {'a',  'b',  ',',    '"',    ' ',    '\t',
                                '\r', '\n', '\xA4', '\x5D', '\x1A', '\0'};
  std::mt19937 random(7);
  testing::RandomTexts texts(13);
  std::vector<std::string> tables;
  for (int i = 0; i < 1500; ++i) {
    std::string table;
    for (std::size_t size = random() % 32; table.size() < size;) table += kBytes[random() % 12];
    tables.push_back(i % 3 == 0 ? texts.table(4) + table : table);
  }
  std::vector<std::string> asked;
  for (const std::string& table : tables) asked.push_back(hexOf(Big5Text(table)));
  auto read = askTheScript("--read", asked);
  for (std::size_t i = 0; i < tables.size(); ++i)
    EXPECT_EQ(read[i], recordsOf(tables[i])) << testing::readable(Big5Text(tables[i]));
}

}  // namespace
}  // namespace vx
