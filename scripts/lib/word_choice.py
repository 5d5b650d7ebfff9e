"""Which ECDICT rows become word-table records, and with which sense.

The translator takes, at each place in a line, the longest key that matches there, case for
case, and skips the byte after it. So the table must hold every common word whole, also
capitalised as a sentence begins, must not hold keys that can only shadow words, and each word
needs the sense a sentence means. The rules, each from the data, none from a list of words:

- a sense is a general one: lines of a field ([医], [计] ...) only when nothing else is left;
  notes about the word (be的现在式第三人称, 第一个字母 A, 人名, 同"wake") are no sense; a frame
  such as 在...之后 reads as the part of it that means the word, else as its first part;
- the common sense first: one whose CC-CEDICT entry gives the word back (very: 非常, not
  真正的), also as the verb or noun a longer gloss begins with (stay: 停留, to stay somewhere
  temporarily; next: 下一个, the next one); for a phrase, also the entry of its first
  character (pick up: 捡起); then one that
  several parts of speech share (call: 呼叫, shower: 淋浴, report: 报告); then an
  auxiliary's sense (will: 将); then ECDICT's order;
- an inflected form takes the sense of its commonest lemma (is: be, does: do), in the part of
  speech the form belongs to, unless ECDICT marks the form as a common word of its own
  (glasses: 眼镜); a verb's form keeps its own adjective only when it is nearly as common as
  its verb or CC-CEDICT gives it back in that sense (tired, born; not broke: 一文不名的, paid:
  受雇的); forms that have no row of their own are added;
- every common word (Collins stars, Oxford core, or a frequency rank) is also given its
  capitalised form, in the sense CC-CEDICT gives the capitalised spelling where it has one
  (March: 三月, where march is 行军), else in the sense it gives back as a question where it
  has one (When: 什么时候, where when is 当); a common word ECDICT has only capitalised
  (North) is also given in small letters;
- phrases: one that begins or ends with a function word (book in, a good, want to) is kept
  when ECDICT marks it as common or CC-CEDICT confirms it (of course, look for; a question
  confirms the words it begins with: how old, of 几岁, how old are you?), or when it is a
  verb and its particle that reads as the verb does (pay for: 付, of 付款); an idiom,
  whose sense holds no character of its words' senses (cup of tea, next to), only when
  CC-CEDICT confirms it; one that begins with a plural and adds a quantity (years ago:
  多年前) never, as a sentence puts a number before it. A phrase of everyday words that
  begins with a verb is also given the verb's forms (picked up, came back), and its
  capitalised form when it can begin a sentence;
- a phrase's last word may be the beginning of a longer word (have a head in have a
  headache): each phrase of everyday words is given a key for each common word its last
  word begins (see bridge_phrases), and any other phrase that could end inside a common word
  is left out;
- left out: keys of one or two letters beginning with a capital that give only a field's term,
  an element or an abbreviation (W, Th, Ca: they shadow Where, The, Can);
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
    r"人名|姓氏|缩写|的变体|号元素|^同[“\"])")
ELEMENT = re.compile(r"\d+号元素")
VARIANT = re.compile(r"^(?:old |archaic )?variant of ")
# A gloss that begins with a verb or an article and goes on (to stay somewhere temporarily, the
# next one), unless the verb's particle makes it another verb (to wear down, to watch over).
LEADING_PARTICLE = re.compile(
    r"^(?:to|the|a|an) (\w+) (?!(?:up|down|away|out|off|on|in|into|over|to|with|for|at|from|back"
    r"|about|oneself|sb|sth)\b)\S")
NAMED_LEMMA = re.compile(r"^([A-Za-z][A-Za-z' -]*)的(.*(?:过去|现在|人称|复数|比较级|最高级).*)$")
FUNCTION_PARTS = {"prep", "conj", "pron", "art", "aux"}
VERB, NOUN, ADJECTIVE = "verb", "noun", "adjective"
PARTS = {"v": VERB, "vt": VERB, "vi": VERB, "aux": VERB, "vbl": VERB, "n": NOUN, "pl": NOUN,
         "a": ADJECTIVE, "adj": ADJECTIVE}
FORM_PARTS = {"p": VERB, "d": VERB, "i": VERB, "3": VERB, "s": NOUN, "r": ADJECTIVE,
              "t": ADJECTIVE}
COMMON_RANK = 30000
UNRANKED = 10**9
# A phrase made of words within this rank is a phrase a sentence is likely to hold; it is given
# its verb's forms and the longer words its last word begins.
EVERYDAY_RANK = 3000
# Words within this rank are the longer words a phrase's last word is bridged to.
BRIDGED_RANK = 5000
# CC-CEDICT gives a word back when it is among the first senses of the entry.
GIVES_BACK = 6
# A verb's form keeps its own adjective's sense when it is at most this many times rarer.
ADJECTIVE_FORM_RATIO = 3
QUANTITY = re.compile(r"多|几|数|许多")
# Characters that say how a word is used rather than what it means.
FILLER = set("的地得了个一之所使者")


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
    characters: frozenset = None  # every character of its senses, once asked for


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
            rank = min(ranks, default=UNRANKED)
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


class SpelledSense(str):
    """A sense in Simplified characters that CC-CEDICT writes in other Traditional characters in
    other senses: `spellings` are its Traditional spellings in the senses that give the word
    back, the likeliest first."""

    def __new__(cls, text, spellings=()):
        made = super().__new__(cls, text)
        made.spellings = tuple(spellings)
        return made


class Cedict(dict):
    """CC-CEDICT's English senses by simplified headword, each as a word would be looked up;
    and, for a headword written with other Traditional characters in other senses (系: 係, 系,
    繫), its Traditional spelling for each English sense."""

    def __init__(self):
        super().__init__()
        self.spellings = {}
        self.variants = {}  # the Traditional spellings that are only a variant of another
        self.questions = {}  # headword -> the words it asks as a question (什么时候: when?)

    def traditional(self, sense, word):
        """The sense with the Traditional spellings of its entries that give the word back (系
        for fasten: 繫), and those that are only their variants (傢伙 of 家伙), when CC-CEDICT
        spells it in more than one way; else the sense as it is."""
        spellings = self.spellings.get(sense)
        if not spellings or len(set(spellings.values())) < 2:
            return sense
        giving = [(index, spelling) for (english, index), spelling in spellings.items()
                  if english == word]
        ordered = [spelling for _, spelling in sorted(giving)]
        ordered += sorted(self.variants.get(sense, ()))
        return SpelledSense(sense, dict.fromkeys(ordered)) if giving else sense


def read_cedict(path):
    """CC-CEDICT as a Cedict."""
    cedict = Cedict()
    with open(path, encoding="utf-8") as source:
        for line in source:
            if line.startswith("#"):
                continue
            match = re.match(r"^(\S+) (\S+) \[[^\]]*\] /(.*)/\s*$", line)
            if not match:
                continue
            traditional, simplified = match.group(1), match.group(2)
            # An entry that begins as another's variant (曏: variant of 向) spells no sense
            # of its own.
            variant = bool(VARIANT.match(match.group(3)))
            if variant:
                cedict.variants.setdefault(simplified, set()).add(traditional)
            for index, sense in enumerate(match.group(3).split("/")):
                sense = re.sub(r"\([^)]*\)", "", sense).strip()
                question, sense = sense.endswith("?"), sense.rstrip("?!")
                if question and " " not in sense:
                    cedict.questions.setdefault(simplified, set()).add(sense.lower())
                # A question gives back the words it begins with (几岁: how old are you?).
                words = sense.split()
                for length in range(2, len(words) if question else 0):
                    cedict.setdefault(simplified, {}).setdefault(" ".join(words[:length]), index)
                # The verb that a verb's longer gloss begins with, and the word after the
                # article of a noun's, is given back too; not the first word of any phrase
                # (special edition).
                head = LEADING_PARTICLE.match(sense)
                sense = sense[3:] if sense.startswith("to ") else sense
                cedict.setdefault(simplified, {}).setdefault(sense, index)
                if head:
                    cedict[simplified].setdefault(head.group(1), index)
                if not variant:
                    cedict.spellings.setdefault(simplified, {}).setdefault((sense, index),
                                                                           traditional)
    return cedict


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


def traditional(sense, word, back):
    return back.traditional(sense, word) if isinstance(back, Cedict) else sense


def back_rank(sense, word, back):
    """How early CC-CEDICT's entry for the sense gives the word back; large when it does not."""
    for text in (sense, sense[:-1] if sense.endswith(("的", "地", "于")) else None):
        if text and text in back and word in back[text]:
            return back[text][word]
    # A phrase's sense may be its verb and a complement (pick up: 捡起, whose 捡 is to pick up).
    if " " in word and len(sense) > 1 and word in back.get(sense[0], {}):
        return back[sense[0]][word]
    return 1000


def choose_sense(row, back, part=None, word=None):
    """The row's sense for a sentence: see the module's rules. `part` narrows the choice to one
    part of speech where the row has it; `word` is the spelling CC-CEDICT is asked about, when
    not the row's own (March for march)."""
    if len(row.lines) == 1 and len(row.lines[0].senses) == 1:
        text = sense_text(row.lines[0].senses[0], word or row.word, back)
        return traditional(text, word or row.word, back)
    lines = [line for line in row.lines if not line.field] or row.lines
    if part and any(PARTS.get(line.part) == part for line in lines):
        lines = [line for line in lines if PARTS.get(line.part) == part]
    texts = [(line_index, sense_index, line.part, text)
             for line_index, line in enumerate(lines)
             for sense_index, sense in enumerate(line.senses)
             if (text := sense_text(sense, word or row.word, back))]
    candidates = []
    for line_index, sense_index, line_part, text in texts:
        given_back = back_rank(text, word or row.word, back)
        parts_giving_it = len({PARTS.get(part, part) for _, _, part, other in texts
                               if other == text})
        candidates.append(((given_back >= GIVES_BACK, -parts_giving_it,
                            line_part != "aux", line_index, sense_index), text))
    return traditional(min(candidates)[1], word or row.word, back) if candidates else ""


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


def gives_itself_back(row, back):
    """Whether CC-CEDICT confirms a phrase: one of its senses has it among its English senses
    (look for: 寻找, whose entry reads to look for)."""
    return any(back_rank(text, row.word, back) < GIVES_BACK
               for line in row.lines for sense in line.senses
               if (text := sense_text(sense, row.word, back)))


def keeps_phrase(row, rows, back, lemma_of):
    """Whether a phrase is a set expression, not words that a sentence may only put side by
    side: one that begins or ends with a function word must be marked common by ECDICT or
    confirmed by CC-CEDICT. A phrase that begins with a plural noun and gives a quantity of its
    own (years ago: 多年前) is left to its words, as a sentence puts a number before it."""
    parts = row.word.split()
    sense = choose_sense(row, back)
    for end in (parts[0], parts[-1]):
        end_row = rows.get(end) or rows.get(end.lower())
        if (end_row and is_function_word(end_row) and not row.marked
                and not gives_itself_back(row, back) and not verb_sense(sense, parts, rows)):
            return False
    first = lemma_of.get(parts[0])
    if first and first[1] == NOUN and QUANTITY.search(sense):
        return False
    # A name (New York: 纽约) holds nothing of its words' senses, and is no idiom.
    return (row.word[:1].isupper() or carries_its_words(sense, parts, rows)
            or gives_itself_back(row, back))


def verb_sense(sense, words, rows):
    """Whether a verb and its particle read as the verb does, its sense being one of the verb's
    senses or the start of one (pay for: 付, of 付款), not a frame's part (对 of 对...有利): the
    particle only goes with the verb."""
    row = rows.get(words[0])
    return len(words) == 2 and bool(sense) and bool(row) and VERB in row.forms.values() and any(
        text.startswith(sense) and not FRAME.search(text) for line in row.lines
        if PARTS.get(line.part) == VERB and not line.field for text in line.senses)


def carries_its_words(sense, words, rows):
    """Whether a phrase's sense holds a character of a sense of one of its words (bus stop:
    公共汽车站), as a phrase does that means what its words say; an idiom (cup of tea:
    所喜爱的人或事, next to: 几乎) is left to its words unless CC-CEDICT confirms it."""
    return any(character in characters_of(word, rows) for word in words for character in sense
               if character not in FILLER)


def characters_of(word, rows):
    row = rows.get(word) or rows.get(word.lower())
    if not row:
        return frozenset()
    if row.characters is None:
        row.characters = frozenset("".join(text for line in row.lines for text in line.senses))
    return row.characters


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


def rank_of(word, rows, lemma_of):
    """A word's frequency rank, or its lemma's where that is better (picked: pick)."""
    row = rows.get(word) or rows.get(word.lower())
    lemma = lemma_of.get(word) or lemma_of.get(word.lower())
    return min(row.rank if row else UNRANKED,
               rows[lemma[0]].rank if lemma and lemma[0] in rows else UNRANKED)


def keeps_own_sense(row, lemma_row, part, own, back):
    """Whether a form that ECDICT marks as a common word keeps its own sense (glasses: 眼镜):
    a verb's form read as an adjective (broke: 一文不名的, paid: 受雇的) only where it is nearly as
    common as its verb (tired, born) or CC-CEDICT gives it back for that sense."""
    if not row.marked:
        return False
    return (part != VERB or row.rank <= ADJECTIVE_FORM_RATIO * lemma_row.rank
            or back_rank(own, row.word, back) < 2)


def capitalised_sense(row, sense, back):
    """The sense of a word as a sentence's first word, or as a name: the one CC-CEDICT gives
    the capitalised spelling back for (March: 三月, where march is 进行曲), else its own."""
    capitalised = row.word[:1].upper() + row.word[1:]
    named = choose_sense(row, back, word=capitalised)
    if back_rank(named, capitalised, back) < GIVES_BACK:
        return named
    # A sentence that begins with a word that can ask a question mostly asks it (When will you
    # come back: 什么时候, not 当).
    asked = [text for line in row.lines if not line.field for text in line.senses
             if row.word in getattr(back, "questions", {}).get(text, ())]
    return asked[0] if asked else sense


class Alphabetical:
    """Words in order of spelling, to find the longer words one begins."""

    def __init__(self, words):
        self.sorted = sorted(words)

    def begun_by(self, word):
        at = bisect.bisect_right(self.sorted, word)
        while at < len(self.sorted) and self.sorted[at].startswith(word):
            yield self.sorted[at]
            at += 1


def choose_words(rows, back, sample):
    """The table's (key, sense, source) triples, in ECDICT's order of rows, then the forms, the
    capitalised words and the bridges added: senses in ECDICT's Simplified Chinese (or already
    with CC-CEDICT's spellings, as a SpelledSense), empty for a word of the sample that ECDICT
    lacks; `source` is the word whose pair in the sample, when it has one, the key takes
    instead. A bridge's sense is a tuple of (sense, source) parts, one for each word, and its
    source is None."""
    lemma_of = lemmas(rows)
    chosen = {}

    for word, row in rows.items():
        if only_shadows(row) or (" " in word and not keeps_phrase(row, rows, back, lemma_of)):
            continue
        own = choose_sense(row, back)
        lemma, part = lemma_of.get(word, (None, None))
        if lemma and not (own and keeps_own_sense(row, rows[lemma], part, own, back)):
            chosen[word] = (choose_sense(rows[lemma], back, part) or own, lemma)
        elif own:
            chosen[word] = (own, word)
    for form, (lemma, part) in lemma_of.items():
        if form not in rows and lemma in chosen:
            chosen[form] = (choose_sense(rows[lemma], back, part) or chosen[lemma][0], lemma)
    # A common word that ECDICT has only capitalised (North) is also found as a sentence writes
    # it inside (go north).
    for word, row in rows.items():
        lower = word.lower()
        if (row.common and word in chosen and " " not in word and word[1:] == lower[1:]
                and lower not in rows):
            chosen.setdefault(lower, chosen[word])
    for word in sample:
        chosen.setdefault(word, ("", word))

    def everyday(phrase):
        """A phrase of up to three everyday words, not a name or a title that ECDICT writes
        capitalised (Add Cells as)."""
        words = phrase.split()
        return (len(words) <= 3 and not (phrase in rows and phrase[:1].isupper())
                and all(rank_of(w, rows, lemma_of) <= EVERYDAY_RANK for w in words))

    # A phrase of everyday words that begins with a verb is also found with the verb's forms
    # (picked up, came back, gave up).
    for phrase, (sense, source) in list(chosen.items()):
        first, _, rest = phrase.partition(" ")
        if rest and begins_with_verb(phrase, rows) and everyday(phrase):
            for form, part in rows[first].forms.items():
                if part == VERB:
                    chosen.setdefault(f"{form} {rest}", (sense, source))
    for word, (sense, source) in list(chosen.items()):
        capitalised = word[:1].upper() + word[1:]
        source_row = rows.get(source)
        if not word[:1].islower() or capitalised in rows or capitalised in chosen:
            continue
        if source in sample:
            chosen[capitalised] = (sense, source)
        elif source_row and source_row.common and " " not in word:
            if word == source:
                sense = capitalised_sense(source_row, sense, back)
            chosen[capitalised] = (sense, source)
        elif " " in word and word == source and everyday(word) and (
                begins_with_verb(word, rows) or source_row.marked
                or gives_itself_back(source_row, back)):
            # An order begins with the verb itself (Turn off the light), not with its forms;
            # a set expression may begin a sentence too (Of course).
            chosen[capitalised] = (sense, source)
    bridge_phrases(chosen, rows, lemma_of, everyday, back)
    return [(key, sense, source) for key, (sense, source) in chosen.items()]


def begins_with_verb(phrase, rows):
    first = rows.get(phrase.split()[0])
    return bool(first) and VERB in first.forms.values()


def leading_reading(sense, last_row, back):
    """The phrase's own reading of the words before its last, where its sense ends with a
    sense of the last word and what is left is a word CC-CEDICT knows (last week: 上星期, so
    上; movie star: 电影明星, so 电影, not 电影明)."""
    if not isinstance(sense, str) or not last_row:
        return None
    endings = sorted({text for line in last_row.lines for text in line.senses
                      if sense.endswith(text) and text != sense}, key=len, reverse=True)
    for ending in endings:
        if sense[: -len(ending)] in back:
            return sense[: -len(ending)]
    return None


def bridge_phrases(chosen, rows, lemma_of, everyday, back):
    """A phrase's last word may be the beginning of the word a sentence holds there (have a
    head in have a headache, last week in last weekend): the match would end inside it. Each
    phrase of everyday words is given a key for each common word its last word begins: with
    the phrase's sense for a form of that word (bus stopped), else read word by word, its first
    words as the phrase reads them where that is known (last weekend: 上 and 周末; see
    leading_reading); any other phrase whose last word begins a common word that is not its
    own form is left out. A word one letter longer needs no key: the translator skips the byte
    after a match."""
    longer = Alphabetical(word for word in chosen if " " not in word and word.islower()
                       and rank_of(word, rows, lemma_of) <= BRIDGED_RANK)
    for phrase in [key for key in chosen if " " in key]:
        words = phrase.split()
        last = words[-1]
        own_forms = rows[last].forms if last in rows else {}
        # After a particle (turn off, look for) a longer word that begins with it is one of
        # the commonest (turn office is no sentence, get one is).
        bridged_rank = EVERYDAY_RANK if last in rows and is_function_word(rows[last]) else (
            BRIDGED_RANK)
        # A word one letter longer needs none: the translator skips the byte after a match.
        begun = [word for word in longer.begun_by(last)
                 if rank_of(word, rows, lemma_of) <= bridged_rank and len(word) > len(last) + 1]
        begun += [form for form in own_forms if form.startswith(last)
                  and len(form) > len(last) + 1 and form in chosen and form not in begun]
        if not begun:
            continue
        if not everyday(phrase):
            if any(word not in own_forms for word in begun):
                del chosen[phrase]
            continue
        sense, source = chosen[phrase]
        leading = leading_reading(sense, rows.get(last), back)
        for word in begun:
            bridged = " ".join(words[:-1] + [word])
            if bridged in chosen:
                continue
            if word in own_forms:
                chosen[bridged] = (sense, source)
                continue
            parts = [chosen.get(w) or chosen.get(w.lower()) for w in words[:-1]]
            if leading:
                parts = [(leading, None)]
            if all(parts) and word in chosen:
                chosen[bridged] = (tuple(parts + [chosen[word]]), None)
