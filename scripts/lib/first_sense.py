"""The first meaning of a line of ECDICT's translations, for a table that gives one word one
meaning."""

import re

_LEADING_TAGS = re.compile(r"^(?:\s+|[a-z]+\.(?=\s|$)|\[[^\]]*\]|【[^】]*】)+")
_LEADING_NOTE = re.compile(r"^(?:\([^)]*\)|（[^）]*）)\s*")
_SENSE_ENDS = re.compile(r"[;；,，]")


def first_sense(line):
    """The line without the part of speech and the field tags in front (n., vt., [医] ...), and
    without a note in brackets when more follows it, up to the first semicolon or comma; empty
    when no meaning is left."""
    line = _LEADING_TAGS.sub("", line)
    without_note = _LEADING_NOTE.sub("", line)
    if without_note.strip():
        line = without_note
    return _SENSE_ENDS.split(line, 1)[0].strip()
