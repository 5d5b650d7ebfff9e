#!/usr/bin/env python3
"""The records of the scripts, for the program's tests to hold against its own, all in hex.

Without arguments, each line of stdin is a key and a value, and the line written for it is the
key's field, the value's field and the whole record as big5_records.py writes them, with - for
each that it refuses. With --read, each line of stdin is a table's bytes, and the line written
for it is the key and the value of each of its records as table_records.py reads them."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts" / "lib"))
from big5_records import record, record_field  # noqa: E402
from table_records import table_records  # noqa: E402


def hex_of(data):
    """. for no bytes, so that every field of a line has a mark."""
    return "-" if data is None else data.hex() or "."


def written(line):
    key, value = (bytes.fromhex(text) for text in line.split(" "))
    key_field, value_field = record_field(key), record_field(value)
    both = None if key_field is None or value_field is None else record(key_field, value_field)
    return [key_field, value_field, both]


def read(line):
    return [text for found in table_records(bytes.fromhex(line)) for text in (found.key, found.value)]


answer = read if sys.argv[1:] == ["--read"] else written
for line in sys.stdin:
    print(" ".join(hex_of(data) for data in answer(line.strip("\n"))))
