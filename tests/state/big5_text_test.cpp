/*
 * Pins the byte rules for cutting, joining and matching Big5 texts. Positions count from 1 and
 * lengths count bytes, so a cut may split a two-byte character. The last test checks big5() itself
 * against known bytes, which the other tests rely on when they start from UTF-8.
 */
#include "state/big5_text.h"

#include <gtest/gtest.h>

#include "state/big5_literal.h"
#include "state/errors.h"
#include "support/big5_bytes.h"
#include "support/raised_error.h"

namespace vx {
namespace {

TEST(PieceOfTest, PiecesNearAndPastTheEnd) {
  Big5Text ten = "0123456789"_bytes;
  EXPECT_EQ(pieceOf(ten, 9, 7), "89");
  EXPECT_FALSE(sameText(pieceOf(ten, 9, 7), "8901234"_bytes));
  // One past the last byte still gives an empty piece, not an error.
  EXPECT_EQ(pieceOf(ten, 11, 1), "");
  EXPECT_EQ(pieceOf(ten, 10, 2), "9");
  EXPECT_EQ(pieceOf(ten, 1, 0), "");
}

TEST(PieceOfTest, NegativeLengthOrPositionBelowOneIsAnError) {
  for (std::pair<int, int> piece : {std::pair{1, -1}, std::pair{0, 1}}) {
    EXPECT_EQ(testing::errorOf([piece] { pieceOf("abc"_bytes, piece.first, piece.second); }),
              ErrorCode::IllegalFunctionCall)
        << piece.first << ", " << piece.second;
  }
  // The length is checked even when there is nothing to cut.
  EXPECT_EQ(testing::errorOf([] { pieceOf(""_bytes, 1, -1); }), ErrorCode::IllegalFunctionCall);
}

TEST(PieceOfTest, PiecesIgnoreCharacterBoundaries) {
  Big5Text line = big5("你好");
  // The text is A7 41 A6 6E, so two bytes from position 2 are the first character's second byte
  // and the second character's first.
  EXPECT_EQ(pieceOf(line, 2, 2), "\x41\xA6");
  EXPECT_FALSE(sameText(pieceOf(line, 2, 2), big5("好")));
}

TEST(JoinedTest, JoinsUpTo32767Bytes) {
  Big5Text half(16384, 'a');
  // 16384 + 16383 is exactly the limit; the two halves below make 32768, one too many.
  EXPECT_EQ(lengthOf(joined(half, Big5Text(16383, 'b'))), 32767);
  EXPECT_THROW(joined(half, half), RunError);
}

TEST(IsAtTest, LiteralsNeverRunPastTheEnd) {
  EXPECT_TRUE(isAt("computer"_bytes, 1, "computer"_bytes));
  EXPECT_FALSE(isAt("compute"_bytes, 1, "computer"_bytes));
  EXPECT_TRUE(isAt("xver"_bytes, 2, "ver"_bytes));
  EXPECT_FALSE(isAt("xver"_bytes, 3, "ver"_bytes));
  EXPECT_FALSE(isAt("ab"_bytes, 5, "b"_bytes));
}

TEST(Big5LiteralTest, ConstantTextsHaveTheirKnownBytes) {
  EXPECT_EQ(big5("你"), "\xA7\x41");
  EXPECT_EQ(big5("很強"), "\xAB\xDC\xB1\x6A");
  EXPECT_EQ(big5("什麼意思"), "\xA4\xB0\xBB\xF2\xB7\x4E\xAB\xE4");
  EXPECT_EQ(big5("c語言"), "c\xBB\x79\xA8\xA5");
  EXPECT_EQ(big5("，"), "\xA1\x41");
  EXPECT_EQ(big5("加也"), "\xA5\x5B\xA4\x5D");
}

}  // namespace
}  // namespace vx
