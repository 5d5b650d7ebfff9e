#!/usr/bin/env python3
"""Word pairs to word-table records: reads rows of KEY<TAB>VALUE in UTF-8 and writes vx.dat
records in Big5, laid out as the teaching command writes them (the key, a comma, blanks up to the
next multiple of 14 bytes, the value, CR LF). With --s2tw the texts first pass through opencc's
s2tw (Simplified to Taiwan Traditional). Rows that Big5 cannot hold, and rows whose texts would
not read back as written, are skipped and counted on stderr.

Usable as a module: records(rows, s2tw) yields the record bytes."""

import argparse
import ctypes
import ctypes.util
import subprocess
import sys

ZONE = 14


class Big5Codec:
    """The C library's iconv BIG5, the codec the program itself uses."""

    def __init__(self):
        libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
        self._open = libc.iconv_open
        self._open.restype = ctypes.c_void_p
        self._open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self._iconv = libc.iconv
        self._iconv.restype = ctypes.c_size_t
        self._iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
        self._handle = self._open(b"BIG5", b"UTF-8")
        if self._handle in (None, ctypes.c_void_p(-1).value):
            raise RuntimeError("iconv has no BIG5")

    def encode(self, text):
        """The Big5 bytes of text, or None when Big5 cannot hold all of it."""
        source = text.encode("utf-8")
        if not source:
            return b""
        in_buffer = ctypes.create_string_buffer(source, len(source))
        out_buffer = ctypes.create_string_buffer(2 * len(source) + 8)
        in_at = ctypes.c_void_p(ctypes.addressof(in_buffer))
        in_left = ctypes.c_size_t(len(source))
        out_at = ctypes.c_void_p(ctypes.addressof(out_buffer))
        out_left = ctypes.c_size_t(len(out_buffer))
        converted = self._iconv(self._handle, ctypes.byref(in_at), ctypes.byref(in_left),
                                ctypes.byref(out_at), ctypes.byref(out_left))
        self._iconv(self._handle, None, None, None, None)
        if converted != 0 or in_left.value != 0:
            return None
        return out_buffer.raw[: len(out_buffer) - out_left.value]


def record_field(data):
    """The field as it reads back: between double quotes where a comma, a leading double quote or
    blank, or trailing spaces would change it; None where no form reads back (a control byte, or
    a double quote inside a field that needs quotes)."""
    if any(byte < 0x20 for byte in data):
        return None
    needs_quotes = b"," in data or (data and (data[:1] in (b'"', b" ") or data[-1:] == b" "))
    if not needs_quotes:
        return data
    if b'"' in data:
        return None
    return b'"' + data + b'"'


def record(key, value):
    line = key + b","
    return line + b" " * (ZONE - len(line) % ZONE) + value + b"\r\n"


def opencc(texts, configuration="s2tw"):
    """The texts through one of opencc's configurations (s2tw: Simplified to Taiwan's
    characters), one line each."""
    joined = "\n".join(texts) + "\n"
    out = subprocess.run(["opencc", "-c", configuration], input=joined.encode("utf-8"),
                         capture_output=True, check=True).stdout.decode("utf-8")
    converted = out.split("\n")[: len(texts)]
    if len(converted) != len(texts):
        raise RuntimeError("opencc changed the number of lines")
    return converted


def records(rows, convert=False, skipped=None):
    """Record bytes for (key, value) rows of text; skipped (a dict) counts what was left out."""
    rows = [(k.replace("\r", " ").replace("\n", " "), v.replace("\r", " ").replace("\n", " "))
            for k, v in rows]
    if convert:
        converted = opencc([k for k, _ in rows] + [v for _, v in rows])
        rows = list(zip(converted[: len(rows)], converted[len(rows):]))
    codec = Big5Codec()
    for key, value in rows:
        key_bytes, value_bytes = codec.encode(key), codec.encode(value)
        if key_bytes is None or value_bytes is None:
            if skipped is not None:
                skipped["not in Big5"] = skipped.get("not in Big5", 0) + 1
            continue
        key_field, value_field = record_field(key_bytes), record_field(value_bytes)
        if key_field is None or value_field is None:
            if skipped is not None:
                skipped["would not read back"] = skipped.get("would not read back", 0) + 1
            continue
        yield record(key_field, value_field)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--s2tw", action="store_true", help="convert through opencc s2tw first")
    arguments = parser.parse_args()
    rows = []
    for line in sys.stdin.buffer.read().decode("utf-8").split("\n"):
        if "\t" in line:
            key, value = line.split("\t", 1)
            rows.append((key, value))
    skipped = {}
    out = sys.stdout.buffer
    written = 0
    for item in records(rows, arguments.s2tw, skipped):
        out.write(item)
        written += 1
    print(f"{written} records; skipped: {skipped or 'none'}", file=sys.stderr)


if __name__ == "__main__":
    main()
