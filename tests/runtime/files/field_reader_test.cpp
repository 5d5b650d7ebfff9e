/*
 * Checks how fields are read from a file, first with a table of files and then with random bytes.
 * The table cases run a list of steps on one open channel, so each step starts where the last one
 * stopped. The random test reads the same bytes in two ways, with readFileField over a byte source
 * and with scanField over memory, and demands the same fields, the same end positions and the same
 * failures. The data ends at the first Ctrl-Z for both.
 */
#include "runtime/files/field_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/files/channels.h"
#include "state/errors.h"
#include "support/big5_bytes.h"
#include "support/bytes_source.h"
#include "support/current_directory.h"
#include "support/raised_error.h"

namespace vx {
namespace {

// One step on a channel opened on the fixture: a field read, or the end-of-file test.
struct Step {
  enum Kind { Field, PastEnd, AtEnd, NotAtEnd } kind;
  testing::Big5Bytes field = {};
};

Step field(std::string text) { return {Step::Field, std::move(text)}; }
const Step kPastEnd{Step::PastEnd};
const Step kAtEnd{Step::AtEnd};
const Step kNotAtEnd{Step::NotAtEnd};

// The bytes are a std::string, so a case can hold zero bytes; a literal with one needs the s
// suffix, or it would be cut there.
struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. A failing case is then printed as readable text.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << testing::readable(c.bytes); }

class FieldReaderTest : public ::testing::TestWithParam<ReadCase> {
 protected:
  testing::InTemporaryDirectory here;
  Channels files;
};

TEST_P(FieldReaderTest, ReadsTheFieldsOfAFile) {
  const ReadCase& c = GetParam();
  here.directory.write("in.txt", c.bytes);
  files.openInput("in.txt"_bytes, 1);
  // The order counts: a field step moves the channel on, while an end test leaves the next field
  // to be read, as "fruit" is after kNotAtEnd in the first case.
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    switch (step.kind) {
      case Step::Field:
        EXPECT_EQ(testing::Big5Bytes(files.readField(1)), step.field);
        break;
      case Step::PastEnd:
        EXPECT_EQ(testing::errorOf([&] { files.readField(1); }), ErrorCode::InputPastEnd);
        break;
      case Step::AtEnd:
      case Step::NotAtEnd:
        EXPECT_EQ(files.atEnd(1), step.kind == Step::AtEnd);
        break;
    }
  }
}

using namespace std::string_literals;

// A line feed without a carriage return before it ends no field and is dropped, so "fruit\nbanana"
// reads as "fruitbanana". In OnlySpacesLeft the channel is not at its end, yet the read fails:
// blanks remain but no field, so a false atEnd does not promise one. An empty last line, by
// contrast, is an empty field. The 5000 letters must come back as one field.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldReaderTest,
    ::testing::Values(
        ReadCase{"SpacesAfterTheComma",
                 "apple,        fruit\r\n",
                 {field("apple"), kNotAtEnd, field("fruit"), kAtEnd, kPastEnd}},
        ReadCase{"MissingSecondField", "apple\r\n", {field("apple"), kAtEnd, kPastEnd}},
        ReadCase{"EmptyLastLine",
                 "k,v\r\n\r\n",
                 {field("k"), field("v"), kNotAtEnd, field(""), kAtEnd, kPastEnd}},
        ReadCase{"OnlyCtrlZ", "\x1A", {kAtEnd, kPastEnd}},
        ReadCase{"CtrlZHidesTheRest",
                 "a,b\r\n\x1A"
                 "c,d\r\n",
                 {field("a"), field("b"), kAtEnd}},
        ReadCase{"CtrlZEndsAField",
                 "a\x1A"
                 "b",
                 {field("a"), kAtEnd}},
        ReadCase{"QuotedComma", "\"a,b\"\r\nc", {field("a,b"), field("c")}},
        ReadCase{
            "QuotedLineEndsAndBlanksKept", "\"  x\r\ny \"  ,z", {field("  x\r\ny "), field("z")}},
        ReadCase{"AfterTheClosingQuoteTheRestIsTheNextField",
                 "\"a\"b,c",
                 {field("a"), field("b"), field("c")}},
        ReadCase{"UnclosedQuoteRunsToTheEnd", "\"abc", {field("abc"), kAtEnd}},
        ReadCase{"TabBeforeTheCommaKept", "x\t,y   ,z", {field("x\t"), field("y"), field("z")}},
        ReadCase{"LeadingTabDropped", "\tx\r\n", {field("x")}},
        ReadCase{"LineFeedsOnly",
                 "apple,fruit\nbanana,yellow\n",
                 {field("apple"), field("fruitbanana"), field("yellow"), kAtEnd}},
        ReadCase{
            "LineFeedThenCarriageReturnJoinLines", "ab\n\rcd\r\ne", {field("abcd"), field("e")}},
        ReadCase{"ZeroBytesDropped", "a\0b,c"s, {field("ab"), field("c")}},
        ReadCase{"OnlySpacesLeft", "a,b\r\n   ", {field("a"), field("b"), kNotAtEnd, kPastEnd}},
        ReadCase{"ChineseBytesPassThrough",
                 "\xA5\x5B\xA4\x5D,\xA1\x41",
                 {field("\xA5\x5B\xA4\x5D"), field("\xA1\x41")}},
        ReadCase{"LongerThanABuffer",
                 std::string(5000, 'x') + ",y",
                 {field(std::string(5000, 'x')), field("y"), kAtEnd}}),
    [](const auto& info) { return std::string(info.param.name); });

using testing::BytesSource;

// `next` counts bytes from the start of the data, not from the start of the field, so it can be
// compared with the position scanField returns.
struct Read {
  std::string field;
  std::size_t next = 0;
  bool pastEnd = false;
};

// Skips `at` bytes and reads one field from there, as if the earlier fields had been read already.
Read byChannel(std::string_view bytes, std::size_t at) {
  BytesSource in(bytes);
  while (in.consumed() < at) in.advance();
  try {
    std::string field = readFileField(in).str();
    return {field, in.consumed()};
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, ErrorCode::InputPastEnd);
    // The 0 is no position; the caller looks at pastEnd before it uses the others.
    return {"", 0, true};
  }
}

std::string randomBytes(std::mt19937& random, std::size_t size) {
  // Nearly all of these bytes mean something to the reader, so short strings meet many
  // combinations. The array has no closing zero of its own, so sizeof is exactly the number of
  // choices.
  static const char kBytes[] = {'a', 'b', ',', '"', ' ', '\t', '\r', '\n', '\0', '\xA4', '\x1A'};
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) bytes += kBytes[random() % sizeof kBytes];
  return bytes;
}

// Field after field, the scan over the bytes in memory reads what a channel reads, ends where it
// ends and fails where it fails; a field it calls settled reads the same whatever follows it.
TEST(FieldScanTest, ReadsWhatAChannelReads) {
  // The fixed seed gives the same strings in each run, so a failure can be repeated.
  std::mt19937 random(5);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = randomBytes(random, random() % 24);
    // The scan gets only the part before the first Ctrl-Z, while the channel gets all the bytes
    // and has to stop there by itself.
    std::string_view data(bytes.data(), readableEnd(bytes));
    SCOPED_TRACE(::testing::PrintToString(bytes));
    for (std::size_t at = 0; at < data.size();) {
      Read expected = byChannel(bytes, at);
      std::string field;
      // Where the channel runs past the end, the scan must throw too, and there is no position to
      // go on from, so this string is done.
      if (expected.pastEnd) {
        EXPECT_THROW(scanField(data, at, field), RunError);
        break;
      }
      ScannedField scanned = scanField(data, at, field);
      // These are ASSERTs because the loop goes on from scanned.next: after a mismatch the later
      // comparisons would start at the wrong place.
      ASSERT_EQ(field, expected.field);
      ASSERT_EQ(scanned.next, expected.next);
      if (scanned.settled) {
        // Keeps the bytes up to the end of the field and puts six random ones after them. A
        // settled field must not change, nor its end, while a field that is not settled might grow
        // with what follows and is not checked.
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
  // The literal is split because c is a hex digit and would otherwise become part of the \x1A
  // escape. The first Ctrl-Z is at offset 2 and the second is ignored; without one, the end is the
  // full length.
  EXPECT_EQ(readableEnd("ab\x1A"
                        "c\x1A"),
            2u);
  EXPECT_EQ(readableEnd("abc"), 3u);
  EXPECT_EQ(readableEnd(""), 0u);
}

}  // namespace
}  // namespace vx
