#!/usr/bin/env python3
"""Scores a word table on everyday sentences, through the program's own translator.

Each sentence goes to the built program as a `|||` line, which shows every match as
`key = value`. A word counts as glossed when a match that covers whole words covers it and the
match's value is one of the glosses accepted for its words (a value may hold a gloss and at most
two characters more, such as 的). A word whose glosses include `-` may also go untranslated, as
long as no match touches it. The second figure is the share of matches that start inside a
word or end inside one with more than its last letter left (the translator skips the byte after a
match), as a key that is only a word's beginning, or one found in the middle of a word, does.

The sentences file has a [sentences] part, one sentence a line, and a [glosses] part of
`word: gloss gloss ...` lines (words and set expressions in lower case). A line
`SENTENCE / word: gloss ...` gives the glosses of a word in that sentence alone, where the word
means what its other glosses do not (lost in They lost the game: 輸). A gloss `!text` is text the
value must not hold (years ago: 年前 !多, as ten years ago is not 十多年前). The program is
$VX_BINARY, else build/vx-dos of this repository.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import unicodedata
from dataclasses import dataclass
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[1]
SENTENCES = SOURCE / "scripts" / "everyday-sentences.txt"
WORD = re.compile(r"[A-Za-z0-9']+")
MARKER = "|||"
SCREEN_WIDTH = 80
SLACK = 2  # characters a value may hold beyond its glosses


@dataclass
class Match:
    start: int  # in the sentence, from 0
    key: str
    value: str

    @property
    def end(self):
        return self.start + len(self.key)


def read_sentences(path):
    """The sentences and the glosses accepted for each word and expression."""
    part, sentences, glosses = None, [], {}
    for number, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        if line in ("[sentences]", "[glosses]"):
            part = line
        elif part == "[sentences]":
            if "," in line or line.startswith('"'):
                sys.exit(f"{path}:{number}: the prompt would not take this line as typed")
            sentences.append(line)
        elif part == "[glosses]" and ":" in line:
            words, accepted = line.split(":", 1)
            sentence, _, words = words.rpartition(" / ")
            if sentence and sentence.strip() not in sentences:
                sys.exit(f"{path}:{number}: no such sentence: {sentence.strip()}")
            glosses[sentence.strip(), words.strip().lower()] = accepted.split()
        else:
            sys.exit(f"{path}:{number}: neither a sentence nor a gloss")
    unglossed = {w.lower() for s in sentences for w in WORD.findall(s)} - {
        words for sentence, words in glosses if not sentence}
    if unglossed:
        sys.exit(f"{path}: no glosses for {' '.join(sorted(unglossed))}")
    return sentences, glosses


class SentenceGlosses:
    """The glosses of words and expressions as one sentence means them."""

    def __init__(self, glosses, sentence):
        self.glosses, self.sentence = glosses, sentence

    def get(self, words, default=None):
        return self.glosses.get((self.sentence, words), self.glosses.get(("", words), default))

    def __getitem__(self, words):
        return self.get(words)


def screen_width(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def screen_lines(output):
    """The program's lines, each put back together where the 80-column screen broke it."""
    lines = []
    for line in output.split("\n"):
        if lines and screen_width(lines[-1][1]) == SCREEN_WIDTH:
            lines[-1][1] += line
        else:
            lines.append([None, line])
    return [line for _, line in lines]


def table_directory(table, scratch):
    """A directory holding the table's vx.dat with a vx.ph."""
    table = Path(table).resolve()
    if table.is_dir() and (table / "vx.ph").exists():
        return table
    made = Path(scratch) / "table"
    made.mkdir()
    (made / "vx.dat").symlink_to(table / "vx.dat" if table.is_dir() else table)
    (made / "vx.ph").write_bytes(b'""\r\n')
    return made


def translate(sentences, table):
    """The matches the program shows for each sentence."""
    binary = os.environ.get("VX_BINARY") or str(SOURCE / "build" / "vx-dos")
    with tempfile.TemporaryDirectory(prefix="vx-score-") as scratch:
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
                       "HOME": scratch, "XDG_CACHE_HOME": scratch + "/cache"}
        lines = "".join(f"{MARKER}{sentence}\n" for sentence in sentences) + "qvx-dos\n"
        run = subprocess.run(
            [binary, "--charset", "UTF-8", "--sound", "off", "--data",
             str(table_directory(table, scratch))],
            input=lines, capture_output=True, text=True, cwd=scratch, env=environment)
    if run.returncode != 0:
        sys.exit(f"score-dictionary: {binary} ended with status {run.returncode}: {run.stderr}")
    shown = screen_lines(run.stdout)
    matches = []
    at = 0
    for sentence in sentences:
        echo = next(i for i in range(at, len(shown)) if shown[i].endswith(MARKER + sentence))
        at = echo + 1
        found, position = [], 0
        while at < len(shown) and not shown[at].startswith("> ") and " = " in shown[at]:
            key, value = shown[at].split(" = ", 1)
            start = (MARKER + sentence).find(key, position)
            if start < 0:
                break
            found.append(Match(start - len(MARKER), key, value))
            position = start + len(key) + 1
            at += 1
        matches.append(found)
    return matches


def inside_a_word(sentence, position):
    """Whether `position` lies between two characters of one word."""
    return (0 < position < len(sentence) and bool(WORD.match(sentence[position - 1]))
            and bool(WORD.match(sentence[position])))


def accepted(value, words, glosses):
    """Whether the value of a match over `words` gives each of them a gloss accepted for it."""
    if any(g[1:] in value for w in [" ".join(words)] + words
           for g in glosses.get(w.lower()) or [] if g.startswith("!")):
        return False
    expression = glosses.get(" ".join(words).lower())
    if len(words) > 1 and expression:
        return any(g in value and len(value) <= len(g) + SLACK for g in expression
                   if not g.startswith("!"))
    covered = 0
    for word in words:
        found = [len(g) for g in glosses[word.lower()]
                 if g != "-" and not g.startswith("!") and g in value]
        # A word that may go untranslated can be taken into an expression's value, not given
        # a value of its own that is none of its glosses.
        if not found and ("-" not in glosses[word.lower()] or len(words) == 1):
            return False
        covered += max(found, default=0)
    return len(value) <= covered + SLACK


def score(sentences, glosses, matches):
    """Words glossed, words, matches inside a word, matches, and the words not glossed."""
    glossed, total, inside, found, missed = 0, 0, 0, 0, []
    every_sentence = glosses
    for sentence, sentence_matches in zip(sentences, matches):
        glosses = SentenceGlosses(every_sentence, sentence)
        words = [(w.start(), w.end(), w.group()) for w in WORD.finditer(sentence)]
        good = set()
        for match in sentence_matches:
            found += 1
            # The byte after a match is skipped: a word's last letter left after it is no cut.
            cut = inside_a_word(sentence, match.start) or (
                inside_a_word(sentence, match.end) and inside_a_word(sentence, match.end + 1))
            inside += cut
            covered = [w for w in words if w[0] < match.end and match.start < w[1]]
            if not cut and covered and accepted(match.value, [w[2] for w in covered], glosses):
                good.update(covered)
        touched = {w for w in words for m in sentence_matches if w[0] < m.end and m.start < w[1]}
        for word in words:
            total += 1
            if word in good or (word not in touched and "-" in glosses[word[2].lower()]):
                glossed += 1
            else:
                got = [f"{m.key} = {m.value}" for m in sentence_matches
                       if word[0] < m.end and m.start < word[1]]
                missed.append((sentence, word[2], ", ".join(got) or "nothing"))
    return glossed, total, inside, found, missed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("table", type=Path, help="a table directory, or a vx.dat")
    parser.add_argument("--sentences", type=Path, default=SENTENCES,
                        help="the sentences and their glosses (default: %(default)s)")
    parser.add_argument("--show", action="store_true",
                        help="show each translation and each word not glossed")
    args = parser.parse_args()
    sentences, glosses = read_sentences(args.sentences)
    matches = translate(sentences, args.table)
    glossed, total, inside, found, missed = score(sentences, glosses, matches)
    if args.show:
        for sentence, sentence_matches in zip(sentences, matches):
            print(f"{sentence} > {''.join(m.value for m in sentence_matches)}")
        for sentence, word, got in missed:
            print(f"not glossed: {word} in '{sentence}': {got}")
    print(f"glossed {100 * glossed / max(total, 1):.1f} % of {total} words ({glossed}); "
          f"matches inside a word {100 * inside / max(found, 1):.1f} % of {found} ({inside})")


if __name__ == "__main__":
    main()
