#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary/translator.h"
#include "dictionary/word_store.h"
#include "dictionary/word_table.h"
#include "fuzz_directory.h"
#include "state/errors.h"
#include "support/dialogue.h"

namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

// A word table read the plain way, field after field from the file's bytes as the sequential
// file rules have it. Nothing when a read finds only spaces left: the input-past-end error.
class PlainReading {
 public:
  explicit PlainReading(std::string_view file) : file_(file.substr(0, file.find('\x1A'))) {}

  std::optional<Records> records() {
    Records records;
    while (at_ < file_.size()) {
      auto key = field();
      if (!key) return std::nullopt;
      auto value = field();
      if (!value) return std::nullopt;
      records.emplace_back(std::move(*key), std::move(*value));
    }
    return records;
  }

 private:
  bool next(char byte) const { return at_ < file_.size() && file_[at_] == byte; }
  void skipSpaces() {
    while (next(' ')) ++at_;
  }

  std::optional<std::string> field() {
    skipSpaces();
    if (at_ == file_.size()) return std::nullopt;
    if (next('"')) return quoted();
    std::string raw;
    bool afterLineFeed = false;
    while (at_ < file_.size()) {
      char byte = file_[at_++];
      if (byte == ',') break;
      if (byte == '\r' && !afterLineFeed) {
        if (next('\n')) ++at_;
        break;
      }
      afterLineFeed = byte == '\n';
      if (byte != '\n' && byte != '\r' && byte != '\0') raw += byte;
    }
    return cleaned(raw);
  }

  std::string quoted() {
    std::size_t close = file_.find('"', at_ + 1);
    if (close == std::string_view::npos) close = file_.size();
    std::string field(file_.substr(at_ + 1, close - at_ - 1));
    at_ = close < file_.size() ? close + 1 : close;
    skipSpaces();
    if (next(',')) {
      ++at_;
    } else if (next('\r')) {
      ++at_;
      if (next('\n')) ++at_;
    }
    return field;
  }

  // The field rules of a typed line on a raw field that holds no comma: leading blanks dropped,
  // then either the text of a double quote up to the next one (a two-byte character is one unit)
  // or the whole rest without its trailing spaces.
  static std::string cleaned(const std::string& raw) {
    std::size_t start = raw.find_first_not_of(" \t\n");
    if (start == std::string::npos) return "";
    if (raw[start] != '"') {
      std::size_t end = raw.find_last_not_of(' ');
      return raw.substr(start, end + 1 - start);
    }
    std::size_t at = start + 1;
    while (at < raw.size() && raw[at] != '"')
      at += vx::isLeadByte(static_cast<unsigned char>(raw[at])) && at + 1 < raw.size() ? 2 : 1;
    return raw.substr(start + 1, std::min(at, raw.size()) - start - 1);
  }

  std::string_view file_;
  std::size_t at_ = 0;
};

// Whether each key alone translates to the latest record of that key.
bool keysFindTheirLatestRecords(const vx::WordStore& store, const Records& records) {
  std::map<std::string, std::uint32_t> latest;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (!records[i].first.empty()) latest[records[i].first] = static_cast<std::uint32_t>(i + 1);
  for (const auto& [key, entry] : latest) {
    vx::LineMatches found = vx::matchLine(&store, vx::Big5Text(key), static_cast<int>(key.size()));
    if (found.entries != std::vector<std::uint32_t>{entry}) return false;
  }
  return true;
}

// Entries 1 to the count of the table a load left, with the empty entries around them checked.
std::optional<Records> loadedRecords(const vx::DialogueState& state) {
  const vx::WordStore& store = *state.dictionary;
  std::size_t count = store.count();
  if (state.loadIndex != static_cast<vx::Single>(count + 1) || !store.key(0).empty() ||
      !store.value(0).empty() || !store.key(count + 1).empty() || !store.value(count + 1).empty())
    return std::nullopt;
  Records records;
  for (std::size_t i = 1; i <= count; ++i)
    records.emplace_back(store.key(i).str(), store.value(i).str());
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzDirectory();
  return 0;
}

// The bytes of vx.dat loaded as the word table give the records the plain reading finds, in
// order, each key alone translating to its latest record, or the input-past-end error where it
// finds only spaces: the first load with the index
// file the previous input left, which belongs to other bytes, the second with the one the first
// load wrote.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string file(reinterpret_cast<const char*>(data), size);
  fuzzDirectory().writeWordTable(file);
  std::optional<Records> expected = PlainReading(file).records();
  for (int load = 0; load < 2; ++load) {
    vx::testing::Dialogue dialogue;
    dialogue.session.indexDirectory = fuzzDirectory().path();
    try {
      vx::loadDictionary(dialogue.session);
    } catch (const vx::RunError& error) {
      if (expected || error.code != vx::ErrorCode::InputPastEnd) __builtin_trap();
      continue;
    }
    if (!expected || loadedRecords(dialogue.session.state) != expected ||
        !keysFindTheirLatestRecords(*dialogue.session.state.dictionary, *expected))
      __builtin_trap();
  }
  return 0;
}
