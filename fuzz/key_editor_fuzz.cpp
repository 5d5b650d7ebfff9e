#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/line_editor.h"
#include "platform/text/charset.h"
#include "runtime/screen/terminal.h"

namespace {

// A Big5 second byte, or the second of a carried character's code (both its bytes in 0x81-0xA0).
bool isTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x81 && byte <= 0xFE);
}

// `text` from `from` to `to` is whole characters: every lead byte has its trail byte with it.
bool wholeCharacters(std::string_view text, std::size_t from, std::size_t to) {
  std::size_t at = from;
  while (at < to) {
    if (vx::isLeadByte(static_cast<unsigned char>(text[at]))) {
      if (at + 1 >= to || !isTrailByte(static_cast<unsigned char>(text[at + 1]))) return false;
      at += 2;
    } else {
      ++at;
    }
  }
  return at == to;
}

void check(const vx::LineEditor& editor) {
  const vx::Big5Text& line = editor.text();
  if (line.size() > vx::kTypedLineLimit) __builtin_trap();
  if (editor.cursor() > line.size()) __builtin_trap();
  if (!wholeCharacters(line.bytes(), 0, editor.cursor()) ||
      !wholeCharacters(line.bytes(), editor.cursor(), line.size()))
    __builtin_trap();
}

void applyKeys(vx::KeyDecoder& decoder, vx::LineEditor& editor) {
  while (auto key = decoder.next()) {
    vx::Edit edit = vx::editOf(*key);
    if (edit.action == vx::KeyAction::Character &&
        (edit.character.empty() ||
         !wholeCharacters(edit.character.bytes(), 0, edit.character.size())))
      __builtin_trap();
    editor.apply(edit);
    check(editor);
  }
}

}  // namespace

// Bytes as a terminal sends them, in pieces, through the key decoder into the line editor: the
// line never grows past its limit, no character is ever cut in two, and the cursor stays on a
// character of the line. The first byte chooses the terminal: its charset, its erase byte, the
// size of the pieces, whether a sequence left unfinished at the end of a piece is given up
// (the wait for its rest ran out), and whether a cursor report is awaited, and given up on after
// the first piece (so that it comes late).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t settings = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // Opened for each input: the codes it gives characters from outside Big5 last for its run.
  vx::Charset charset = *vx::Charset::open(settings & 1 ? "BIG5" : "UTF-8");
  vx::KeyDecoder decoder(charset, settings & 2 ? 0x08 : 0x7F, vx::sequenceWaitFrom(nullptr));
  vx::LineEditor editor;
  const std::size_t piece = 1 + (settings >> 2 & 7) * 9;
  const bool givesUp = settings & 0x20;
  if (settings & 0x40) decoder.awaitCursorReport();
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    decoder.feed(bytes.substr(at, piece));
    if (settings & 0x40) decoder.takeCursorReport();
    if (settings & 0x80) decoder.stopAwaitingCursorReport();
    applyKeys(decoder, editor);
    if (givesUp && decoder.waitForRest()) {
      decoder.giveUpWaiting();
      applyKeys(decoder, editor);
    }
  }
  decoder.giveUpWaiting();
  applyKeys(decoder, editor);
  return 0;
}
