/*
 * Converts text between one host charset and Big5 by two routes: UTF-8 goes through code point
 * tables, other charsets through iconv codecs. Text comes in through toBig5, which hands whatever
 * Big5 cannot hold to the foreign character table; textFromBig5 looks each character up there
 * first, so those characters leave as they came. The outward conversions of single characters
 * report failure as an empty string, and the callers here test for that. The foreign table is
 * shared by pointer, so a code means the same character in each Charset that was opened with it.
 */
#include "platform/text/charset.h"

#include <cctype>
#include <cerrno>
#include <cstdint>

#include "state/big5_unicode.h"

namespace vx {

namespace {

// Joins four bytes, lowest first, into a code point: 2D 4E 00 00 gives 0x4E2D. The step through
// unsigned char keeps a byte above 0x7F from being sign-extended over the higher ones.
char32_t fromUtf32(const char* unit) {
  auto byte = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>(unit[i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// The whole name has to match, in either case of letters: "utf8" does, "zh_TW.UTF-8" does not.
bool namesUtf8(const std::string& name) {
  std::string upper;
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "UTF-8" || upper == "UTF8";
}

// The inverse of fromUtf32, in the byte order that the "UTF-32LE" codec reads.
std::string toUtf32(char32_t codePoint) {
  std::string unit(4, '\0');
  for (int i = 0; i < 4; ++i) unit[i] = static_cast<char>(codePoint >> (8 * i) & 0xFF);
  return unit;
}

}  // namespace

std::optional<Charset> Charset::open(const std::string& name,
                                     std::shared_ptr<ForeignCharacters> foreign) {
  Charset charset;
  charset.foreign_ = std::move(foreign);
  charset.utf8_ = namesUtf8(name);
  // A UTF-8 terminal's text is read and shown from the tables; another charset's conversions are
  // opened when first used, but for the one that tells whether iconv knows the name at all.
  charset.localToUnicode_ = host::LazyCodec("UTF-32LE", name);
  // Calling get() opens this codec at once, which is the test of the name; utf8_ must be set
  // before it, since UTF-8 skips the test.
  if (!charset.utf8_ && !charset.localToUnicode_.get()) return std::nullopt;
  charset.big5ToLocal_ = host::LazyCodec(name, "BIG5");
  charset.utf8ToLocal_ = host::LazyCodec(name, "UTF-8");
  charset.unicodeToLocal_ = host::LazyCodec(name, "UTF-32LE");
  return charset;
}

// One common character, 中 (A4 A4), stands for all of Chinese here.
bool Charset::canShowChinese() { return !fromBig5("\xA4\xA4").empty(); }

bool Charset::keepsAscii() {
  std::string ascii;
  // Runs from 1 to 0x7E, so the zero byte and 0x7F are not tested. A failed conversion gives an
  // empty string, which differs from the input and so counts as not keeping ASCII.
  for (char byte = 1; byte < 0x7F; ++byte) ascii += byte;
  return fromUtf8(ascii) == ascii;
}

// ASCII is passed through unconverted whatever the charset, which is right only where keepsAscii
// holds.
std::string Charset::fromBig5(std::string_view character) {
  if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80)
    return std::string(character);
  if (utf8_ && character.size() <= 2) {
    char32_t codePoint = codePointOf(character);
    return codePoint ? utf8Of(codePoint) : "";
  }
  // The cache key has room for just two bytes, so a piece of another length is converted afresh
  // each time.
  if (character.size() != 2) return host::convertWith(big5ToLocal_.get(), character).value_or("");
  auto code = static_cast<std::uint16_t>(static_cast<unsigned char>(character[0]) << 8 |
                                         static_cast<unsigned char>(character[1]));
  if (auto found = shown_.find(code); found != shown_.end()) return found->second;
  std::string shown = host::convertWith(big5ToLocal_.get(), character).value_or("");
  // Failures are stored too, as empty strings, so a character the charset lacks goes through iconv
  // only once.
  shown_.emplace(code, shown);
  return shown;
}

// For UTF-8 the bytes go straight into `out` without a temporary string; a code point of 0 stops
// before anything is appended.
bool Charset::appendFromBig5(std::string_view character, std::string& out) {
  if (utf8_ && character.size() == 2) {
    char32_t codePoint = codePointOf(character);
    return codePoint && appendUtf8(out, codePoint);
  }
  std::string shown = fromBig5(character);
  out += shown;
  return !shown.empty();
}

bool Charset::shows(std::string_view character) {
  // Code point 0 means "no character", yet fromBig5 passes a lone zero byte through as ASCII, so
  // that byte is admitted separately to keep the two in agreement.
  if (utf8_ && character.size() <= 2)
    return codePointOf(character) != 0 || (character.size() == 1 && character[0] == 0);
  return !fromBig5(character).empty();
}

std::string Charset::fromUtf8(std::string_view text) {
  // Nothing to convert, but a single malformed byte still refuses the whole text, as iconv would.
  if (utf8_) return reads(text) ? std::string(text) : "";
  return host::convertWith(utf8ToLocal_.get(), text).value_or("");
}

std::string Charset::fromUnicode(char32_t codePoint) {
  if (utf8_) return utf8Of(codePoint);
  return host::convertWith(unicodeToLocal_.get(), toUtf32(codePoint)).value_or("");
}

std::optional<std::string> Charset::textFromBig5(std::string_view big5) {
  std::string out;
  for (std::size_t i = 0; i < big5.size();) {
    std::string_view character = big5.substr(i, characterLengthAt(big5, i));
    i += character.size();
    // Foreign codes must be recognised before the Big5 conversion, which knows nothing of what
    // they stand for. A carried raw byte leaves as that byte alone: U+DCFF becomes FF. Other
    // foreign characters go out by their code point.
    std::optional<char32_t> original = foreign_->originalOf(character);
    std::optional<unsigned char> byte;
    if (original) byte = ForeignCharacters::rawByteOf(*original);
    std::string shown = byte       ? std::string(1, static_cast<char>(*byte))
                        : original ? fromUnicode(*original)
                                   : fromBig5(character);
    // One character without bytes gives up the whole text, so a caller never gets a shortened one.
    if (shown.empty()) return std::nullopt;
    out += shown;
  }
  return out;
}

bool Charset::reads(std::string_view text) {
  if (!utf8_) return host::convertWith(localToUnicode_.get(), text).has_value();
  for (std::size_t at = 0; at < text.size();) {
    int length = utf8CharacterAt(text, at).length;
    // Zero is a character cut off by the end of the text, a negative length a malformed one;
    // neither counts as read.
    if (length <= 0) return false;
    at += static_cast<std::size_t>(length);
  }
  return true;
}

char32_t Charset::codePointOf(std::string_view big5Character) {
  if (big5Character.size() == 1) return big5CodePoint(static_cast<unsigned char>(big5Character[0]));
  if (big5Character.size() != 2) return 0;
  return big5CodePoint(static_cast<unsigned char>(big5Character[0]),
                       static_cast<unsigned char>(big5Character[1]));
}

int Charset::characterLength(std::string_view text) {
  if (utf8_) return text.empty() ? 0 : utf8CharacterAt(text, 0).length;
  // Room for one code point: the conversion stops after the first character.
  host::ConvertedStart first = host::convertStart(localToUnicode_.get(), text, 4);
  if (first.out.size() == 4) return static_cast<int>(first.taken);
  // No code point came out: 0 tells the caller that more bytes may complete the character, -1 that
  // they will not.
  return first.cutOff ? 0 : -1;
}

// Fails only when the foreign codes have run out. The character is then dropped, and counted if
// the caller passed a counter, which is added to and not reset.
void Charset::carry(char32_t original, Big5Text& out, int* refused) {
  if (auto code = foreign_->codeFor(original))
    out += *code;
  else if (refused)
    ++*refused;
}

void Charset::appendBig5(char32_t codePoint, Big5Text& out, int* refused) {
  auto code = big5CodeOf(codePoint);
  if (!code) return carry(codePoint, out, refused);
  // A code below 0x100 is a single byte; a larger one is written high byte first, so 0xA440
  // becomes A4 40.
  if (*code < 0x100)
    out += Big5Text(std::string(1, static_cast<char>(*code)));
  else
    out += Big5Text(std::string{static_cast<char>(*code >> 8), static_cast<char>(*code & 0xFF)});
}

// A character at a time from the tables for UTF-8, a run at a time through iconv for another
// charset; a byte that begins no character (or one cut off by the end of the text) is carried on
// its own and the reading goes on after it.
Big5Text Charset::toBig5(std::string_view text, int* refused) {
  Big5Text out;
  if (utf8_) {
    for (std::size_t at = 0; at < text.size();) {
      Utf8Character character = utf8CharacterAt(text, at);
      if (character.length > 0) {
        appendBig5(character.codePoint, out, refused);
        at += static_cast<std::size_t>(character.length);
      } else {
        // Only one byte is skipped, so a good character right behind a bad byte is still found: 41
        // FF 42 gives "A", the carried FF, then "B".
        carry(ForeignCharacters::rawByte(static_cast<unsigned char>(text[at])), out, refused);
        ++at;
      }
    }
    return out;
  }
  for (std::string_view rest = text; !rest.empty();) {
    host::ConvertedStart units =
        host::convertStart(localToUnicode_.get(), rest, 4 * rest.size() + 4);
    // The output is whole UTF-32 units, each sent through the same path as a UTF-8 character.
    for (std::size_t unit = 0; unit + 4 <= units.out.size(); unit += 4)
      appendBig5(fromUtf32(units.out.data() + unit), out, refused);
    rest.remove_prefix(units.taken);
    // A stop with bytes left means the next byte could not be converted. Carrying and removing it
    // shortens `rest` on each such round, so the loop ends.
    if (!units.stopped || rest.empty()) break;
    carry(ForeignCharacters::rawByte(static_cast<unsigned char>(rest.front())), out, refused);
    rest.remove_prefix(1);
  }
  return out;
}

}  // namespace vx
