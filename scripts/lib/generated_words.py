#!/usr/bin/env python3
"""N generated word-table records in Big5 on stdout, for benchmarks without network: made-up
English words and phrases with values of common Chinese characters, the same every run."""

import random
import sys

sys.path.insert(0, __file__.rsplit("/", 1)[0])
from big5_records import record, record_field  # noqa: E402

SYLLABLES = ["ba", "be", "con", "de", "dis", "er", "ex", "ing", "in", "ly", "ment", "na", "or",
             "pre", "pro", "ra", "re", "sion", "st", "ta", "ter", "tion", "un", "ver", "wor"]


def chinese(rng, count):
    characters = []
    for _ in range(count):
        lead = rng.randint(0xA4, 0xC6)
        trail = rng.choice(list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF)))
        characters.append(bytes([lead, trail]))
    return b"".join(characters)


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
    rng = random.Random(9)
    out = sys.stdout.buffer
    for _ in range(count):
        words = [
            "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(1, 4)))
            for _ in range(1 if rng.random() < 0.8 else rng.randint(2, 3))
        ]
        key = " ".join(words).encode("ascii")
        if rng.random() < 0.3:
            key, value = chinese(rng, rng.randint(1, 4)), key
        else:
            value = chinese(rng, rng.randint(1, 6))
        out.write(record(record_field(key), record_field(value)))


if __name__ == "__main__":
    main()
