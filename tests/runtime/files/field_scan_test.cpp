/*
 * Random byte strings built from the characters that matter to field syntax are read twice, by the
 * in-memory scan and through a byte source, and both must agree on text, end position and failure.
 * Each field starts where the previous one ended, so a round walks the whole string. A separate
 * test pins where the readable bytes stop.
 */
#include "runtime/files/field_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "runtime/files/field_reader.h"
#include "state/errors.h"
#include "support/bytes_source.h"

namespace vx {
namespace {

using testing::BytesSource;

struct Read {
  std::string field;
  std::size_t next = 0;
  bool pastEnd = false;
};

// Steps the source to `at` one byte at a time, so consumed() after the read is an absolute offset
// that can be compared with the scan's `next`.
Read byChannel(std::string_view bytes, std::size_t at) {
  BytesSource in(bytes);
  while (in.consumed() < at) in.advance();
  try {
    std::string field = readFileField(in).str();
    return {field, in.consumed()};
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, ErrorCode::InputPastEnd);
    return {"", 0, true};
  }
}

std::string randomBytes(std::mt19937& random, std::size_t size) {
  static const char kBytes[] = {'a', 'b', ',', '"', ' ', '\t', '\r', '\n', '\0', '\xA4', '\x1A'};
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) bytes += kBytes[random() % sizeof kBytes];
  return bytes;
}

// Field after field, the scan over the bytes in memory reads what a channel reads, ends where it
// ends and fails where it fails; a field it calls settled reads the same whatever follows it.
TEST(FieldScanTest, ReadsWhatAChannelReads) {
  std::mt19937 random(5);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = randomBytes(random, random() % 24);
    // Only the scan gets the cut data; the channel reads the whole string and has to find the end
    // itself.
    std::string_view data(bytes.data(), readableEnd(bytes));
    SCOPED_TRACE(::testing::PrintToString(bytes));
    for (std::size_t at = 0; at < data.size();) {
      Read expected = byChannel(bytes, at);
      std::string field;
      if (expected.pastEnd) {
        // A failed read leaves no position to continue from, so the round ends here.
        EXPECT_THROW(scanField(data, at, field), RunError);
        break;
      }
      ScannedField scanned = scanField(data, at, field);
      ASSERT_EQ(field, expected.field);
      ASSERT_EQ(scanned.next, expected.next);
      if (scanned.settled) {
        // Keeps the bytes the field consumed and puts six new random ones behind them.
        std::string grown = bytes.substr(0, scanned.next) + randomBytes(random, 6);
        Read again = byChannel(grown, at);
        ASSERT_EQ(again.field, field) << ::testing::PrintToString(grown);
        ASSERT_EQ(again.next, scanned.next) << ::testing::PrintToString(grown);
      }
      at = scanned.next;
    }
  }
}

TEST(FieldScanTest, TheReadableDataEndsAtTheFirstCtrlZ) {
  // The literal is split because the c would otherwise be read as a third hex digit.
  EXPECT_EQ(readableEnd("ab\x1A"
                        "c\x1A"),
            2u);
  EXPECT_EQ(readableEnd("abc"), 3u);
  EXPECT_EQ(readableEnd(""), 0u);
}

}  // namespace
}  // namespace vx
