"""Which ECDICT rows become word-table records, and with which sense.

The translator takes, at each place in a line, the longest key that matches there, case for
case, and skips the byte after it. So the table must hold every common word whole, also
capitalised as a sentence begins, must not hold keys that can only shadow words, and each word
needs the sense a sentence means. The rules, each from the data, none from a list of words:

- a sense is a general one: lines of a field ([医], [计] ...) only when nothing else is left;
  notes about the word (be的现在式第三人称, 第一个字母 A, 人名) are no sense; a frame such as
  在...之后 reads as the part of it that means the word, else as its first part;
- the common sense first: the sense whose CC-CEDICT entry gives the word back, the earlier
  there the better (very: 非常, not 真正的); then an auxiliary's sense (will: 将); then ECDICT's
  order;
- an inflected form takes the sense of its commonest lemma (is: be, does: do), in the part of
  speech the form belongs to, unless ECDICT marks the form as a common word of its own
  (glasses: 眼镜); forms that have no row of their own are added;
- every common word (Collins stars, Oxford core, or a frequency rank) is also given its
  capitalised form;
- left out: keys of one or two letters beginning with a capital that give only a field's term,
  an element or an abbreviation (W, Th, Ca: they shadow Where, The, Can); phrases that begin or
  end with a function word (book in, a good, want to) unless ECDICT marks them as common set
  expressions (of course, at least); and phrases whose last word is the beginning of a commoner
  word that is not its own form (movie star would take movie starts);
- the sample's hand-made pairs win for their words.
"""

import bisect
import csv
import re
from dataclasses import dataclass, field

TAG = re.compile(r"[a-z]+\.|\[[^\]]*\]|【[^】]*】")
LEADING_TAGS = re.compile(r"(?:\s*(?:[a-z]+\.(?=\s|$|\[)|\[[^\]]*\]|【[^】]*】))*")
SENSE_ENDS = re.compile(r"[;；,，]")
LEADING_NOTE = re.compile(r"^(?:\([^)]*\)|（[^）]*）)\s*(?=\S)")
FRAME = re.compile(r"\.{2,}|…+")
# Senses that describe the word instead of meaning something.
NOTE = re.compile(
    r"(?:过去式|过去分词|现在分词|现在式|现在时|复数|第三人称|比较级|最高级|第.个字母|字母|"
    r"人名|姓氏|缩写|的变体|号元素)")
ELEMENT = re.compile(r"\d+号元素")
NAMED_LEMMA = re.compile(r"^([A-Za-z][A-Za-z' -]*)的(.*(?:过去|现在|人称|复数|比较级|最高级).*)$")
FUNCTION_PARTS = {"prep", "conj", "pron", "art", "aux"}
VERB, NOUN, ADJECTIVE = "verb", "noun", "adjective"
PARTS = {"v": VERB, "vt": VERB, "vi": VERB, "aux": VERB, "vbl": VERB, "n": NOUN, "pl": NOUN,
         "a": ADJECTIVE, "adj": ADJECTIVE}
FORM_PARTS = {"p": VERB, "d": VERB, "i": VERB, "3": VERB, "s": NOUN, "r": ADJECTIVE,
              "t": ADJECTIVE}
COMMON_RANK = 30000


@dataclass
class Line:
    part: str  # the part of speech without its point, "" when none is given
    field: bool  # a field's term: [医], [计] ...
    senses: list


@dataclass
class Row:
    word: str
    lines: list
    common: bool  # Collins stars, Oxford core, or a frequency rank
    marked: bool  # Collins stars or Oxford core: a word of its own, also when it is a form
    rank: int  # the best frequency rank, a large number when none is known
    forms: dict = field(default_factory=dict)  # form -> part of speech, from the exchange field
    lemma: str = ""  # the lemma ECDICT names for this form


def parse_lines(translation):
    lines = []
    for text in translation.replace("\\r", "").split("\\n"):
        tags = LEADING_TAGS.match(text)
        part, is_field = "", False
        for tag in TAG.findall(tags.group(0)):
            if tag.endswith("."):
                part = part or tag[:-1]
            else:
                is_field = is_field or tag != "[网络]"
        senses = [sense.strip() for sense in SENSE_ENDS.split(text[tags.end():]) if sense.strip()]
        if senses:
            lines.append(Line(part, is_field, senses))
    return lines


def read_rows(path):
    """The rows of ecdict.csv by word."""
    csv.field_size_limit(1 << 24)
    rows = {}
    with open(path, encoding="utf-8", newline="") as source:
        lines = csv.reader(source)
        column = {name: index for index, name in enumerate(next(lines))}
        for entry in lines:
            entry = dict(zip(column, entry))
            word = entry["word"].strip()
            if not word:
                continue
            ranks = [int(entry[name] or 0) for name in ("bnc", "frq")]
            ranks = [rank for rank in ranks if rank > 0]
            rank = min(ranks, default=10**9)
            marked = bool(entry["collins"]) or entry["oxford"] == "1"
            row = Row(word, parse_lines(entry["translation"]), marked or rank <= COMMON_RANK,
                      marked, rank)
            for item in entry["exchange"].split("/"):
                code, _, form = item.partition(":")
                if code == "0":
                    row.lemma = form
                elif code in FORM_PARTS and form and form != word:
                    row.forms.setdefault(form, FORM_PARTS[code])
            rows[word] = row
    return rows


def read_cedict(path):
    """CC-CEDICT's English senses by simplified headword, each as a word would be looked up."""
    senses = {}
    with open(path, encoding="utf-8") as source:
        for line in source:
            if line.startswith("#"):
                continue
            match = re.match(r"^\S+ (\S+) \[[^\]]*\] /(.*)/\s*$", line)
            if not match:
                continue
            for index, sense in enumerate(match.group(2).split("/")):
                sense = re.sub(r"\([^)]*\)", "", sense).strip().rstrip("?!")
                sense = sense[3:] if sense.startswith("to ") else sense
                senses.setdefault(match.group(1), {}).setdefault(sense, index)
    return senses


def sense_text(sense, word, back):
    """The sense as a table gives it: its note in front left out, a frame read as the part that
    means the word, else as its first part; empty for a note about the word."""
    if "(" in sense or "（" in sense:
        sense = LEADING_NOTE.sub("", sense).strip()
    if not sense or sense.startswith("=") or NOTE.search(sense):
        return ""
    if ("." in sense or "…" in sense) and FRAME.search(sense):
        parts = [part.strip() for part in FRAME.split(sense) if part.strip()]
        if not parts:
            return ""
        return min(parts, key=lambda part: (back_rank(part, word, back), parts.index(part)))
    return sense


def back_rank(sense, word, back):
    """How early CC-CEDICT's entry for the sense gives the word back; large when it does not."""
    for text in (sense, sense[:-1] if sense.endswith(("的", "地")) else None):
        if text and text in back and word in back[text]:
            return back[text][word]
    return 1000


def choose_sense(row, back, part=None):
    """The row's sense for a sentence: see the module's rules. `part` narrows the choice to one
    part of speech where the row has it."""
    if len(row.lines) == 1 and len(row.lines[0].senses) == 1:
        return sense_text(row.lines[0].senses[0], row.word, back)
    lines = [line for line in row.lines if not line.field] or row.lines
    if part and any(PARTS.get(line.part) == part for line in lines):
        lines = [line for line in lines if PARTS.get(line.part) == part]
    candidates = []
    for line_index, line in enumerate(lines):
        for sense_index, sense in enumerate(line.senses):
            text = sense_text(sense, row.word, back)
            if text:
                candidates.append(
                    ((back_rank(text, row.word, back), line.part != "aux", line_index,
                      sense_index), text))
    return min(candidates)[1] if candidates else ""


def is_function_word(row):
    tagged = [line.part for line in row.lines if line.part]
    return bool(tagged) and (tagged[0] in FUNCTION_PARTS or "art" in tagged)


def only_shadows(row):
    """A short capitalised key with nothing but a field's term, an element or an abbreviation."""
    word = row.word
    if not (1 <= len(word) <= 2 and word[0].isupper() and (len(word) == 1 or word[1].islower())):
        return False
    general = [line for line in row.lines if not line.field and line.part != "abbr"]
    return not general or all(ELEMENT.search(sense) for line in general for sense in line.senses)


class Words:
    """The common words in order of spelling, to find those a word is the beginning of."""

    def __init__(self, rows):
        self.spellings = sorted(word for word, row in rows.items()
                                if row.common and " " not in word)
        self.rows = rows
        self.known = {}

    def commoner_word_begun_by(self, word):
        if word not in self.known:
            self.known[word] = self._commoner_word_begun_by(word)
        return self.known[word]

    def _commoner_word_begun_by(self, word):
        row = self.rows.get(word)
        rank = row.rank if row else 10**9
        at = bisect.bisect_right(self.spellings, word)
        while at < len(self.spellings) and self.spellings[at].startswith(word):
            longer = self.rows[self.spellings[at]]
            if longer.rank < rank and longer.word not in (row.forms if row else {}):
                return True
            at += 1
        return False


def keeps_phrase(row, rows, words):
    """Whether a phrase is a set expression, not words that a sentence may only put side by
    side: one that begins or ends with a function word must be marked common by ECDICT."""
    parts = row.word.split()
    for end in (parts[0], parts[-1]):
        end_row = rows.get(end) or rows.get(end.lower())
        if end_row and is_function_word(end_row) and not row.marked:
            return False
    return not words.commoner_word_begun_by(parts[-1])


def named_lemma(row):
    """The lemma and part of speech a row's note names (are: be的现在时复数), for a row that has
    nothing but such a note."""
    senses = [sense for line in row.lines if not line.field for sense in line.senses]
    if len(senses) != 1 or not (match := NAMED_LEMMA.match(senses[0])):
        return None
    part = VERB if re.search("过去|现在|人称", match.group(2)) else (
        NOUN if "复数" in match.group(2) else ADJECTIVE)
    return match.group(1), part


def lemmas(rows):
    """For each inflected form, its commonest lemma and the part of speech it takes there."""
    found = {}
    for row in rows.values():
        for form, part in row.forms.items():
            if form not in found or row.rank < rows[found[form][0]].rank:
                found[form] = (row.word, part)
    for row in rows.values():
        if row.lemma in rows and row.word not in found:
            found[row.word] = (row.lemma, None)
        elif (named := named_lemma(row)) and named[0] in rows:
            # A form written in capitals (AM) is the note's word as a sentence has it.
            form = row.word.lower() if named[0].islower() else row.word
            found.setdefault(form, named)
    return found


def choose_words(rows, back, sample):
    """The table's (key, sense, source) triples, in ECDICT's order of rows, then the forms and
    the capitalised words added: senses in ECDICT's Simplified Chinese, empty for a word of the
    sample that ECDICT lacks; `source` is the word whose pair in the sample, when it has one,
    the key takes instead."""
    words = Words(rows)
    lemma_of = lemmas(rows)
    chosen = {}

    for word, row in rows.items():
        if only_shadows(row) or (" " in word and not keeps_phrase(row, rows, words)):
            continue
        own = choose_sense(row, back)
        lemma, part = lemma_of.get(word, (None, None))
        if lemma and not (row.marked and own):
            chosen[word] = (choose_sense(rows[lemma], back, part) or own, lemma)
        elif own:
            chosen[word] = (own, word)
    for form, (lemma, part) in lemma_of.items():
        if form not in rows and lemma in chosen:
            chosen[form] = (choose_sense(rows[lemma], back, part) or chosen[lemma][0], lemma)
    for word in sample:
        chosen.setdefault(word, ("", word))
    for word, (sense, source) in list(chosen.items()):
        capitalised = word[:1].upper() + word[1:]
        source_row = rows.get(source)
        if (word[:1].islower() and capitalised not in rows and capitalised not in chosen
                and (source in sample or (source_row and source_row.common))):
            chosen[capitalised] = (sense, source)
    return [(key, sense, source) for key, (sense, source) in chosen.items()]
