"""A terminal screen, as `tmux capture-pane -e` gives it (text with SGR colour codes), drawn as
a PNG: Latin text in DejaVu Sans Mono, Chinese in WenQuanYi Micro Hei over two cells."""

import re
import unicodedata

from PIL import Image, ImageDraw, ImageFont

LATIN_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

# The 16 colours of a dark xterm-like terminal.
PALETTE = [
    (0x1E, 0x1E, 0x1E), (0xCD, 0x31, 0x31), (0x0D, 0xBC, 0x79), (0xE5, 0xE5, 0x10),
    (0x24, 0x72, 0xC8), (0xBC, 0x3F, 0xBC), (0x11, 0xA8, 0xCD), (0xCC, 0xCC, 0xCC),
    (0x66, 0x66, 0x66), (0xF1, 0x4C, 0x4C), (0x23, 0xD1, 0x8B), (0xF5, 0xF5, 0x43),
    (0x3B, 0x8E, 0xEA), (0xD6, 0x70, 0xD6), (0x29, 0xB8, 0xDB), (0xFF, 0xFF, 0xFF),
]
FOREGROUND, BACKGROUND = PALETTE[7], PALETTE[0]

_SGR = re.compile(r"\x1b\[([0-9;]*)m")


def _colour_256(n):
    if n < 16:
        return PALETTE[n]
    if n < 232:
        n -= 16
        return tuple(0 if c == 0 else 55 + 40 * c for c in (n // 36, n // 6 % 6, n % 6))
    level = 8 + 10 * (n - 232)
    return (level, level, level)


def _apply_sgr(params, style):
    codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            style.update(fg=FOREGROUND, bg=BACKGROUND)
        elif 30 <= code <= 37 or 90 <= code <= 97:
            style["fg"] = PALETTE[code - 30 if code < 90 else code - 90 + 8]
        elif 40 <= code <= 47 or 100 <= code <= 107:
            style["bg"] = PALETTE[code - 40 if code < 100 else code - 100 + 8]
        elif code == 39:
            style["fg"] = FOREGROUND
        elif code == 49:
            style["bg"] = BACKGROUND
        elif code in (38, 48) and i + 1 < len(codes):
            if codes[i + 1] == 5 and i + 2 < len(codes):
                colour, i = _colour_256(codes[i + 2]), i + 2
            elif codes[i + 1] == 2 and i + 4 < len(codes):
                colour, i = tuple(codes[i + 2 : i + 5]), i + 4
            else:
                colour = FOREGROUND if code == 38 else BACKGROUND
            style["fg" if code == 38 else "bg"] = colour
        i += 1


def parse_cells(captured):
    """Rows of (character, width, style) from captured text; a style holds fg and bg."""
    style = {"fg": FOREGROUND, "bg": BACKGROUND}
    rows = []
    for line in captured.split("\n"):
        row = []
        # Text and codes alternate; the style a line ends in carries on into the next.
        for index, piece in enumerate(_SGR.split(line)):
            if index % 2:
                _apply_sgr(piece, style)
                continue
            for character in piece:
                wide = unicodedata.east_asian_width(character) in "WF"
                row.append((character, 2 if wide else 1, dict(style)))
        rows.append(row)
    return rows


def draw(captured, columns, rows_shown, cursor, path, size=18, padding=14):
    """Writes the screen's first `rows_shown` rows to `path`, with a block at `cursor` (x, y)."""
    latin = ImageFont.truetype(LATIN_FONT, size)
    cjk = ImageFont.truetype(CJK_FONT, size)
    cell_width = round(latin.getlength("M"))
    cell_height = round(size * 1.35)
    image = Image.new(
        "RGB",
        (columns * cell_width + 2 * padding, rows_shown * cell_height + 2 * padding),
        BACKGROUND,
    )
    pen = ImageDraw.Draw(image)
    for y, row in enumerate(parse_cells(captured)[:rows_shown]):
        x = 0
        for character, width, style in row:
            left, top = padding + x * cell_width, padding + y * cell_height
            box = (left, top, left + width * cell_width - 1, top + cell_height - 1)
            if style["bg"] != BACKGROUND:
                pen.rectangle(box, fill=style["bg"])
            font = cjk if width == 2 else latin
            glyph_left = left + (width * cell_width - font.getlength(character)) / 2
            pen.text((glyph_left, top + cell_height / 2), character, font=font,
                     fill=style["fg"], anchor="lm")
            x += width
    cursor_x, cursor_y = cursor
    if cursor_y < rows_shown:
        left, top = padding + cursor_x * cell_width, padding + cursor_y * cell_height
        pen.rectangle((left, top + 2, left + cell_width - 1, top + cell_height - 3), fill=FOREGROUND)
    image.save(path, optimize=True)
