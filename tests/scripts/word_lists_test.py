"""The word-list conversion to records, the records of a table read as the program reads them,
and a table that make-dictionary.py makes read back by the built program, with the words taught
into the table it replaces."""

import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / "scripts" / "lib"))
from big5_records import Big5Codec, record, record_field  # noqa: E402
from table_records import table_records  # noqa: E402

BIG5 = Big5Codec()


class RecordTest(unittest.TestCase):
    def test_fields_read_back_as_written_or_are_refused(self):
        cases = [
            (b"student", b"student"),
            (b"a,b", b'"a,b"'),
            (b'"quoted', None),
            (b" lead", b'" lead"'),
            (b"trail ", b'"trail "'),
            (b'say "hi"', b'say "hi"'),
            (b'a, "b"', None),
            (b"tab\there", None),
            (b"\x1a", None),
        ]
        for text, field in cases:
            with self.subTest(text=text):
                self.assertEqual(record_field(text), field)

    def test_the_value_starts_at_the_next_zone_after_the_comma(self):
        self.assertEqual(record(b"student", b"X"), b"student," + b" " * 6 + b"X\r\n")
        self.assertEqual(record(b"k" * 13, b"X"), b"k" * 13 + b"," + b" " * 14 + b"X\r\n")
        self.assertEqual(record(b"", b"X"), b"," + b" " * 13 + b"X\r\n")

    def test_big5_is_glibcs(self):
        self.assertEqual(BIG5.encode("學生 a"), b"\xbe\xc7\xa5\xcd a")
        self.assertEqual(BIG5.encode("‧"), b"\xa1\x45")  # Python's own codec gives this code to •
        self.assertIsNone(BIG5.encode("•"))
        self.assertIsNone(BIG5.encode("酶"))
        self.assertIsNone(BIG5.encode("😀"))


class TableRecordsTest(unittest.TestCase):
    def test_records_read_as_the_program_reads_them(self):
        cases = [
            (b"student,      S\r\n", [(b"student", b"S", b"student,      S")]),
            (b'"a,b",  "v, w"  \r\nk,v',
             [(b"a,b", b"v, w", b'"a,b",  "v, w"  '), (b"k", b"v", b"k,v")]),
            (b"k1,v1,k2,v2\r\n", [(b"k1", b"v1", b"k1,v1"), (b"k2", b"v2", b"k2,v2")]),
            (b"  key ,  value  \r\n", [(b"key", b"value", b"key ,  value  ")]),
            (b"k,v\r\n\x1ajunk,more\r\n", [(b"k", b"v", b"k,v")]),
            (b"k,run\non\r\nx,y\r\n", [(b"k", b"runon", b"k,run\non"), (b"x", b"y", b"x,y")]),
            (b"\xa5\x5b,\xa4\x5d\r\nlone", [(b"\xa5\x5b", b"\xa4\x5d", b"\xa5\x5b,\xa4\x5d")]),
            (b"", []),
        ]
        for data, expected in cases:
            with self.subTest(data=data):
                read = [(r.key, r.value, r.source) for r in table_records(data)]
                self.assertEqual(read, expected)


class MadeTableTest(unittest.TestCase):
    """make-dictionary.py on a small ECDICT file, and the built program translating with it."""

    CSV = (
        "word,phonetic,definition,translation,pos,collins,oxford,tag,bnc,frq,exchange,detail,audio\n"
        'lecture,,,"n. 讲座, 演讲\\n[网络] 讲座",,,,,0,0,,,\n'
        "greeting,,,[网络] 问候；招呼,,,,,0,0,,,\n"
        "enzyme,,,n. 酶,,,,,0,0,,,\n"
        'cold,,,"n. 感冒, 寒冷\\na. 寒冷的",4,1,,,972,885,,,\n'
        '"Washington, D.C.",,,n. 华盛顿,,,,,0,0,,,\n'
        'AND-element,,,"""与""元件",,,,,0,0,,,\n'
        "blank,,,n. ；,,,,,0,0,,,\n"
    )

    def make(self, scratch, csv_text=None, umask=0o022, cedict=None):
        csv_file, into = Path(scratch) / "ecdict.csv", Path(scratch) / "table"
        csv_file.write_text(csv_text or self.CSV, encoding="utf-8")
        extra = []
        if cedict:
            (Path(scratch) / "cedict.u8").write_text(cedict, encoding="utf-8")
            extra = ["--cedict", str(Path(scratch) / "cedict.u8")]
        return subprocess.run(
            [sys.executable, str(SOURCE / "scripts" / "make-dictionary.py"),
             "--csv", str(csv_file), "--into", str(into)] + extra,
            capture_output=True, text=True, check=True, umask=umask,
        ).stdout

    def run_program(self, scratch, lines):
        return subprocess.run(
            [os.environ["VX_BINARY"], "--charset", "UTF-8", "--data", str(Path(scratch) / "table")],
            input=lines + "qvx-dos\n", capture_output=True, text=True, cwd=scratch,
        )

    def test_the_program_translates_with_the_table_made(self):
        with tempfile.TemporaryDirectory() as scratch:
            made = self.make(scratch, umask=0o027)
            self.assertIn("from 7 rows of ECDICT, 1 not in Big5, 1 would not read back", made)
            into = Path(scratch) / "table"
            # The user's directory is theirs alone; the files follow the umask.
            self.assertEqual(into.stat().st_mode & 0o777, 0o700)
            for name in ["vx.dat", "vx.ph", "vx.dat.dictionary"]:
                self.assertEqual((into / name).stat().st_mode & 0o777, 0o640, name)
            self.assertEqual((into / "vx.ph").read_bytes(), b'""\r\n')
            self.assertEqual(sorted(os.listdir(into)), ["vx.dat", "vx.dat.dictionary", "vx.ph"])
            run = self.run_program(
                scratch, '|||lecture greeting cold\nCold||\n"Washington, D.C.||"\n')
        # The sample's own pair wins for its word, capitalised too.
        self.assertIn("lecture = 講座\ngreeting = 問候\ncold = 冷的\n> 講座問候冷的\n", run.stdout)
        self.assertIn("Cold||\n> 冷的\n", run.stdout)
        self.assertIn("> 華盛頓\n", run.stdout)
        self.assertEqual(run.returncode, 0)

    def test_spellings_and_bridges_reach_the_table(self):
        csv_text = self.CSV.split("\n", 1)[0] + "\n" + (
            'fasten,,,"vt. 拴紧, 系",1,1,,,7148,0,,,\n'
            "he,,,pron. 他,5,1,,,11,0,,,\n"
            "have,,,v. 有,5,1,,,8,0,,,\n"
            "a,,,art. 一个,5,1,,,5,0,,,\n"
            "head,,,n. 头,5,1,,,200,0,,,\n"
            "headache,,,n. 头痛,2,1,,,4745,0,,,\n"
            "have a head,,,头痛,,,,,0,0,,,\n"
            "software,,,n. 软件,4,1,,,3000,0,,,\n")
        cedict = ("繫 系 [ji4] /to tie/to fasten/\n系 系 [xi4] /system/\n"
                  "係 系 [xi4] /to connect/\n")
        with tempfile.TemporaryDirectory() as scratch:
            self.make(scratch, csv_text, cedict=cedict)
            run = self.run_program(scratch, "|||fasten software\n|||I have a headache\n")
        # CC-CEDICT's spelling in the sense of fasten; Taiwan's word for software (s2twp).
        self.assertIn("> 繫軟體\n", run.stdout)
        self.assertIn("have a headache = 有一個頭痛\n", run.stdout)
        self.assertNotIn("\nhe = ", run.stdout)

    def test_a_rebuild_keeps_the_words_taught_after_the_dictionary(self):
        with tempfile.TemporaryDirectory() as scratch:
            table = Path(scratch) / "table" / "vx.dat"
            self.make(scratch)
            self.run_program(scratch, "\\\\ [ruler] [尺]\n\\\\ [cold] [寒冷]\n"
                             "\\\\ [greeting] [問候]\n")
            taught = table.read_bytes()
            first_size = int((table.parent / "vx.dat.dictionary").read_text().split()[0])
            self.assertEqual(taught[first_size:], BIG5.encode(
                "ruler,        尺\r\ncold,         寒冷\r\ngreeting,     問候\r\n"))
            # The next build knows lecture in another sense; the taught words still win, and
            # the one the dictionary holds as it was taught is not written twice.
            made = self.make(scratch, self.CSV.replace("n. 讲座, 演讲", "n. 演讲"))
            self.assertIn("carried 2 records", made)
            rebuilt = table.read_bytes()
            self.assertEqual((table.parent / "vx.dat.old").read_bytes(), taught)
            size = int((table.parent / "vx.dat.dictionary").read_text().split()[0])
            self.assertEqual(rebuilt[size:], BIG5.encode("ruler,        尺\r\ncold,         寒冷\r\n"))
            run = self.run_program(scratch, "|||cold ruler lecture greeting\n")
            self.assertIn("> 寒冷尺演講問候\n", run.stdout)

            # A build that does not know where the old dictionary ends carries what differs.
            (table.parent / "vx.dat.dictionary").unlink()
            table.write_bytes(BIG5.encode("lecture,演講\r\ncold,         冷的\r\nruler,尺"))
            self.assertIn("carried 2 records", self.make(scratch))
            self.assertTrue(
                table.read_bytes().endswith(BIG5.encode("\r\nlecture,演講\r\nruler,尺\r\n")))


if __name__ == "__main__":
    unittest.main()
