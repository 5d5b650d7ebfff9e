#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dictionary/record_field.h"
#include "runtime/files/channels.h"
#include "state/big5_text.h"
#include "state/errors.h"
#include "support/big5_bytes.h"

namespace vx::testing {

// A table file read as the loading pass of the word table reads it, record by record through a
// channel until its end: the arrays it fills (elements 0 to count + 1), or the error it ends with.
struct ReferenceTable {
  std::vector<Big5Text> keys{""_bytes};
  std::vector<Big5Text> values{""_bytes};
  std::optional<ErrorCode> error;
};

inline ReferenceTable readReferenceTable(const std::string& path) {
  ReferenceTable table;
  Channels files;
  try {
    files.openInput(Big5Text(path), 1);
    while (!files.atEnd(1)) {
      Big5Text key = files.readField(1);
      Big5Text value = files.readField(1);
      table.keys.push_back(key);
      table.values.push_back(value);
    }
  } catch (const RunError& error) {
    table.error = error.code;
  }
  table.keys.emplace_back();
  table.values.emplace_back();
  return table;
}

// The latest entry of each non-empty key of the table: the one a lookup of the key alone finds.
inline std::map<Big5Text, std::uint32_t> latestEntryOfEachKey(const ReferenceTable& table) {
  std::map<Big5Text, std::uint32_t> latest;
  for (std::size_t entry = 1; entry + 1 < table.keys.size(); ++entry)
    if (!table.keys[entry].empty()) latest[table.keys[entry]] = static_cast<std::uint32_t>(entry);
  return latest;
}

// Texts made of pieces that meet each other's edges: keys that are prefixes of one another, Big5
// characters and the bytes of their halves, blanks, field syntax.
class RandomTexts {
 public:
  explicit RandomTexts(unsigned seed) : random_(seed) {}

  Big5Text text(int maxPieces) {
    static const char* const kPieces[] = {
        "a",        "b", "ab", "ba", "stu",  "student",  "\xBE\xC7",
        "\xA5\xCD", " ", "  ", "x",  "\xA4", "\xA4\x5D", "\xA5\x5B",
        "\t",       ",", "\"", "[",  "]",    "\\",       "\xBE\xC7\xA5\xCD",
    };
    Big5Text text;
    int pieces = pick(maxPieces + 1);
    for (int i = 0; i < pieces; ++i)
      text += Big5Text(std::string_view(kPieces[pick(sizeof kPieces / sizeof *kPieces)]));
    return text;
  }
  // A key: now and then empty, now and then longer than any line.
  Big5Text key() {
    int kind = pick(20);
    if (kind == 0) return ""_bytes;
    if (kind == 1) {
      Big5Text longKey;
      while (longKey.size() < 300) longKey += text(4);
      return longKey;
    }
    return text(4);
  }
  Big5Text line() {
    Big5Text line;
    while (line.size() < 255) line += text(3);
    line.resize(static_cast<std::size_t>(pick(256)));
    return line;
  }
  // A record as the teaching command writes it, quoted where the field rules need it.
  std::string record() {
    std::optional<Big5Text> keyField, valueField;
    while (!keyField || !valueField) {
      keyField = recordFieldOf(key());
      valueField = recordFieldOf(text(3));
    }
    Big5Text line = *keyField + ","_bytes;
    line += Big5Text(14 - line.size() % 14, ' ');
    return (line + *valueField + "\r\n"_bytes).str();
  }
  std::string table(int records) {
    std::string table;
    for (int i = 0; i < records; ++i) table += record();
    return table;
  }
  int pick(std::size_t count) {
    return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, count - 1)(random_));
  }

 private:
  std::mt19937 random_;
};

}  // namespace vx::testing
