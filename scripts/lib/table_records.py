"""The records of a word table (vx.dat) as the program reads them: fields two at a time, up to
the first Ctrl+Z. Each record keeps the bytes it was read from, so that it can be written again
exactly as it was."""

import re
from dataclasses import dataclass

END_OF_FILE_MARK = b"\x1a"
BLANKS = b" \t\n"
_UNQUOTED_STOP = re.compile(rb"[,\r\n\x00]")
_SPACES = re.compile(rb" *")


@dataclass
class TableRecord:
    key: bytes
    value: bytes
    source: bytes  # from the key's first byte to the end of the value, its line end left out


def _skip(data, at, bytes_):
    while at < len(data) and data[at] in bytes_:
        at += 1
    return at


def _after_carriage_return(data, at):
    return at + 2 if data[at + 1 : at + 2] == b"\n" else at + 1


def _find_character(data, at, wanted):
    """The next one-byte `wanted` from `at`, stepping over two-byte characters; else the end."""
    while at < len(data) and data[at] != wanted:
        at += 2 if 0x81 <= data[at] <= 0xFE and at + 1 < len(data) else 1
    return at


def _clean(raw):
    at = _skip(raw, 0, BLANKS)
    if raw[at : at + 1] == b'"':
        return raw[at + 1 : _find_character(raw, at + 1, ord('"'))]
    return raw[at : _find_character(raw, at, ord(","))].rstrip(b" ")


def _quoted(data, at):
    close = data.find(b'"', at + 1)
    close = len(data) if close < 0 else close
    text = data[at + 1 : close]
    if close == len(data):
        return text, close, close
    after = _skip(data, close + 1, b" ")
    if data[after : after + 1] == b",":
        return text, after, after + 1
    if data[after : after + 1] == b"\r":
        return text, after, _after_carriage_return(data, after)
    return text, after, after


def _unquoted(data, at):
    stop = _UNQUOTED_STOP.search(data, at)
    end = stop.start() if stop else len(data)
    first = _skip(data, at, b" \t")
    if (end == len(data) or data[end] in b",\r") and data[first : first + 1] != b'"':
        text = data[first:end].rstrip(b" ")
        if end == len(data):
            return text, end, end
        return text, end, end + 1 if data[end] == ord(",") else _after_carriage_return(data, end)
    # A line feed or a zero byte: taken byte by byte, a line feed and a carriage return right
    # after it dropped.
    raw = bytearray()
    after_line_feed = False
    while at < len(data):
        byte = data[at]
        if byte == ord(","):
            return _clean(bytes(raw)), at, at + 1
        if byte == ord("\r") and not after_line_feed:
            return _clean(bytes(raw)), at, _after_carriage_return(data, at)
        at += 1
        after_line_feed = byte == ord("\n")
        if byte not in b"\n\r\0":
            raw.append(byte)
    return _clean(bytes(raw)), at, at


def _field(data, at):
    """The field from `at`: its text, where its bytes end, and where the next field starts."""
    at = _SPACES.match(data, at).end()
    return (_quoted if data[at : at + 1] == b'"' else _unquoted)(data, at) + (at,)


def table_records(data):
    """The records of the table's bytes, in file order; a key without a value is no record."""
    data = data.split(END_OF_FILE_MARK, 1)[0]
    records = []
    at = _skip(data, 0, b" ")
    while at < len(data):
        key, _, after_key, start = _field(data, at)
        if _skip(data, after_key, b" ") == len(data):
            break
        value, value_end, at = _field(data, after_key)[:3]
        records.append(TableRecord(key, value, data[start:value_end]))
        at = _skip(data, at, b" ")
    return records
