#!/usr/bin/env python3
"""Word pairs made into records by big5_records.py, for the program's tests to read: each line of
stdin is a key and a value in hex, and the line written for it is the hex of the key's field, of
the value's field and of the whole record, with - for each that the writer refuses."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts" / "lib"))
from big5_records import record, record_field  # noqa: E402


def hex_or_dash(data):
    return "-" if data is None else data.hex() or "."


for line in sys.stdin:
    key, value = (bytes.fromhex(text) for text in line.split(" "))
    key_field, value_field = record_field(key), record_field(value)
    both = None if key_field is None or value_field is None else record(key_field, value_field)
    print(hex_or_dash(key_field), hex_or_dash(value_field), hex_or_dash(both))
