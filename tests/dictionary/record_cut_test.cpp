#include "dictionary/record_cut.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "state/errors.h"

namespace vx {
namespace {

using namespace std::string_literals;

// A cut as plain values, or the error it raised.
struct CutOutcome {
  std::string keyBytes;
  std::vector<std::uint64_t> keyEnds;
  std::vector<std::uint64_t> places;
  std::size_t settledBytes = 0;
  std::size_t settledRecords = 0;
  std::optional<ErrorCode> error;
  bool operator==(const CutOutcome&) const = default;
};

CutOutcome outcomeOf(std::string_view data, unsigned pieces) {
  CutOutcome outcome;
  try {
    CutRecords cut = cutRecords(data, pieces);
    outcome.keyBytes = cut.keys.bytes;
    outcome.keyEnds = cut.keys.ends;
    for (const RecordPlace& place : cut.places) outcome.places.push_back(place.bits);
    outcome.settledBytes = cut.read.settledBytes;
    outcome.settledRecords = cut.read.settledRecords;
  } catch (const RunError& error) {
    outcome.error = error.code;
  }
  return outcome;
}

// Tables of the bytes that decide where fields end, with many line ends to begin parts after:
// quoted fields that run over them, keys that end with one, lone carriage returns and line feeds,
// blanks at the end. Every number of parts cuts them as one part does.
TEST(RecordCutTest, AnyNumberOfPartsCutsAsOnePartDoes) {
  const std::vector<std::string> pieces = {"a",    "bc", ",",  "\"",  " ",        "\r\n",
                                           "\r\n", "\r", "\n", "\0"s, "\xA4\x40", "\"x\r\ny\""};
  std::mt19937 random(7);
  int errors = 0;
  for (int round = 0; round < 500; ++round) {
    std::string data;
    int size = static_cast<int>(random() % 60);
    for (int i = 0; i < size; ++i) data += pieces[random() % pieces.size()];
    CutOutcome whole = outcomeOf(data, 1);
    errors += whole.error.has_value();
    for (unsigned parts = 2; parts <= 9; ++parts)
      ASSERT_EQ(outcomeOf(data, parts), whole) << ::testing::PrintToString(data) << ", " << parts;
  }
  EXPECT_GT(errors, 0);  // the tables that end inside a record are among them
}

}  // namespace
}  // namespace vx
