#include "dictionary/record_cut.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

#include "dictionary/parallel_parts.h"
#include "runtime/files/field_reader.h"
#include "state/errors.h"

namespace vx {

namespace {

constexpr std::size_t kBytesPerPiece = std::size_t{4} << 20;

// The records that start from `from` until one starts at or past `stop`.
struct CutPiece {
  std::size_t from = 0;
  std::size_t end = 0;  // where the record after the last one starts
  RecordKeys keys;
  std::vector<RecordPlace> places;
  std::optional<RecordsRead> lastSettled;  // its bytes counted from the data's start
  std::exception_ptr failure;
};

// Whether the data holds the key that `keys` holds from `from` on byte for byte at `at`, and the
// comma that ends it right after.
bool keptWhole(std::string_view data, std::size_t at, const std::string& keys, std::size_t from) {
  std::string_view key = std::string_view(keys).substr(from);
  return key.find(',') == std::string_view::npos && data.substr(at, key.size()) == key &&
         data.substr(at + key.size(), 1) == ",";
}

CutPiece cutPiece(std::string_view data, std::size_t from, std::size_t stop) {
  CutPiece piece;
  piece.from = from;
  std::string value;
  std::size_t at = from;
  try {
    while (at < stop) {
      std::size_t keyFrom = piece.keys.bytes.size();
      ScannedField key = scanField(data, at, piece.keys.bytes);
      piece.places.push_back(RecordPlace::of(at, keptWhole(data, at, piece.keys.bytes, keyFrom)));
      piece.keys.ends.push_back(piece.keys.bytes.size());
      value.clear();
      ScannedField field = scanField(data, key.next, value);
      at = field.next;
      if (field.settled) piece.lastSettled = RecordsRead{at, piece.places.size()};
    }
  } catch (...) {
    piece.failure = std::current_exception();
  }
  piece.end = at;
  return piece;
}

// Where a part near `at` begins: after the next carriage return and line feed.
std::size_t pieceStartNear(std::string_view data, std::size_t at) {
  std::size_t lineEnd = data.find("\r\n", at);
  return lineEnd == std::string_view::npos ? data.size() : lineEnd + 2;
}

void append(CutRecords& cut, CutPiece& piece) {
  // Must come before the places are appended: cut.places.size() is still the count before this
  // piece, so 10 there and 3 settled here give 13.
  if (piece.lastSettled)
    cut.read = {piece.lastSettled->settledBytes,
                cut.places.size() + piece.lastSettled->settledRecords};
  std::uint64_t before = cut.keys.bytes.size();
  cut.keys.bytes += piece.keys.bytes;
  // Skips the piece's leading 0, which the last end of the whole already stands for.
  for (auto end = piece.keys.ends.begin() + 1; end != piece.keys.ends.end(); ++end)
    cut.keys.ends.push_back(before + *end);
  cut.places.insert(cut.places.end(), piece.places.begin(), piece.places.end());
}

}  // namespace

unsigned cutPiecesFor(std::size_t bytes) { return partsFor(bytes, kBytesPerPiece); }

CutRecords cutRecords(std::string_view data, unsigned pieces) {
  if (data.size() > RecordPlace::kStartMask) raiseError(ErrorCode::OutOfMemory);
  pieces = std::max(pieces, 1u);
  std::vector<std::size_t> starts{0};
  // The max keeps the starts in order where one long line spans several shares; a piece between
  // equal starts is empty.
  for (unsigned i = 1; i < pieces; ++i)
    starts.push_back(std::max(starts.back(), pieceStartNear(data, data.size() / pieces * i)));
  starts.push_back(data.size());

  std::vector<CutPiece> cut(pieces);
  runInParts(pieces, [&](unsigned i) { cut[i] = cutPiece(data, starts[i], starts[i + 1]); });

  for (unsigned i = 0; i < pieces; ++i) {
    // The piece before may have run past its stop to finish a record. If it ran past this piece's
    // stop too, the new cut is empty and hands the same position on.
    if (i > 0 && cut[i].from != cut[i - 1].end)
      cut[i] = cutPiece(data, cut[i - 1].end, starts[i + 1]);
    // Looked at only once the start is confirmed, and before the next piece relies on this one's
    // end.
    if (cut[i].failure) std::rethrow_exception(cut[i].failure);
  }
  // The first part's records are the start of the whole, the others follow them.
  CutRecords records{std::move(cut[0].keys), std::move(cut[0].places), {}};
  if (cut[0].lastSettled) records.read = *cut[0].lastSettled;
  std::size_t bytes = records.keys.bytes.size(), count = records.places.size();
  for (unsigned i = 1; i < pieces; ++i) {
    bytes += cut[i].keys.bytes.size();
    count += cut[i].places.size();
  }
  records.keys.bytes.reserve(bytes);
  records.keys.ends.reserve(count + 1);
  records.places.reserve(count);
  for (unsigned i = 1; i < pieces; ++i) append(records, cut[i]);
  records.keys.truncate(records.read.settledRecords);
  records.places.resize(records.read.settledRecords);
  return records;
}

}  // namespace vx
