/*
 * These tests check how Tab completes names, from the rules up to the editor. The first ones cover
 * the single steps: finding the word before the cursor, quoting a name, finding the common start
 * of several names and laying out a listing. The next run a NameCompleter over FakeNames, which
 * answers from tables in memory, so no test depends on the real file system or search path. The
 * last ones put that completer behind a LineEditor and press Tab. The POSIX shell and the Windows
 * command prompt differ in quoting, separators and case, so many checks name a ShellSyntax.
 */
#include "platform/terminal/name_completion.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/terminal/line_editor.h"
#include "platform/terminal/shell_commands.h"
#include "state/big5_literal.h"
#include "support/big5_bytes.h"

namespace vx {
namespace {

using testing::Big5Bytes;

// Directories by their name as the completer asks for them; a name ending in "/" is a directory.
class FakeNames : public NameSource {
 public:
  // A key must be spelt as the completer asks for it: quoting removed, the separator kept at the
  // end, and "" for a path without a directory. "src" would not be found where "src/" is asked
  // for.
  std::map<std::string, std::vector<std::string>> directories;  // UTF-8
  std::vector<std::string> commandNames;
  // Has no slash at its end, yet "~/n" is looked up under "/home/u/": the completer puts the home
  // directory in place of the ~ and keeps the typed slash.
  std::string home = "/home/u";

  // All of a directory's names: the completer matches them itself.
  std::vector<Name> entries(const Big5Text& directory, const Big5Text&) override {
    // Stays empty for a directory that is not in the table, which is how "cat nowhere/x" comes to
    // have no match.
    std::vector<Name> names;
    auto found = directories.find(utf8Of(directory));
    if (found == directories.end()) return names;
    for (const std::string& entry : found->second) {
      bool isDirectory = entry.ends_with("/");
      // The slash only marks a directory in the table. It is cut off here and passed on as the
      // flag, and the completer adds the separator itself.
      Big5Text name = big5(isDirectory ? entry.substr(0, entry.size() - 1) : entry);
      names.push_back({name, isDirectory});
    }
    return names;
  }
  // Returns every command whatever was typed, so the completer has to pick out those that match.
  std::vector<Big5Text> commands(const Big5Text&) override {
    std::vector<Big5Text> all;
    for (const std::string& name : commandNames) all.push_back(big5(name));
    return all;
  }
  Big5Text homeDirectory() override { return big5(home); }

  // Turns ASCII names only, whose bytes are the same in Big5 and UTF-8. Any other name gets a
  // prefix that no key in these tests has, so its directory is not found.
  static std::string utf8Of(const Big5Text& big5Text) {
    std::string out;
    for (std::size_t i = 0; i < big5Text.size(); ++i) {
      // Without the cast, a char that is signed would be negative for such a byte and never reach
      // 0x80.
      if (static_cast<unsigned char>(big5Text[i]) >= 0x80) return "(chinese)" + big5Text.str();
      out += big5Text[i];
    }
    return out;
  }
};

TEST(WordBefore, ReadsTheWordAsTheShellDoes) {
  struct Case {
    const char* line;
    std::size_t cursor;
    ShellSyntax syntax;
    std::size_t start;
    const char* value;
    bool isCommand;
  } cases[] = {
      {"", 0, ShellSyntax::Posix, 0, "", true},
      {"ls", 2, ShellSyntax::Posix, 0, "ls", true},
      {"  ls", 4, ShellSyntax::Posix, 2, "ls", true},
      {"cat fi", 6, ShellSyntax::Posix, 4, "fi", false},
      {"cat ", 4, ShellSyntax::Posix, 4, "", false},
      {"cat my\\ fi", 10, ShellSyntax::Posix, 4, "my fi", false},
      {"cat 'my fi", 10, ShellSyntax::Posix, 4, "my fi", false},
      {"cat \"a\\\"b", 9, ShellSyntax::Posix, 4, "a\"b", false},
      {"cat a;ec", 8, ShellSyntax::Posix, 6, "ec", true},
      {"cat a | gr", 10, ShellSyntax::Posix, 8, "gr", true},
      {"sort <in", 8, ShellSyntax::Posix, 6, "in", false},
      {"cat abc", 5, ShellSyntax::Posix, 4, "a", false},  // the cursor inside the word
      {"type \"my fi", 11, ShellSyntax::Cmd, 5, "my fi", false},
      {"dir a&ty", 8, ShellSyntax::Cmd, 6, "ty", true},
      {"type a\\b", 8, ShellSyntax::Cmd, 5, "a\\b", false},
  };
  for (const Case& c : cases) {
    TypedWord word = wordBefore(Big5Text(std::string_view(c.line)), c.cursor, c.syntax);
    EXPECT_EQ(word.start, c.start) << c.line;
    EXPECT_EQ(word.value, c.value) << c.line;
    EXPECT_EQ(word.isCommand, c.isCommand) << c.line;
  }
  // 許 is B3 5C: its second byte is no backslash to the shell.
  Big5Text line = "cat "_bytes + big5("許") + " x"_bytes;
  // Were 5C read as a backslash, it would escape the blank behind it, and the word would start at
  // 許 instead of at x.
  EXPECT_EQ(wordBefore(line, line.size(), ShellSyntax::Posix).value, "x");
  Big5Text word = "cat "_bytes + big5("許");
  EXPECT_EQ(wordBefore(word, word.size(), ShellSyntax::Posix).value, big5("許"));
}

TEST(QuotedForShell, QuotesWhatTheShellWouldReadOtherwise) {
  struct Case {
    const char* name;
    ShellSyntax syntax;
    const char* quoted;
  } cases[] = {
      {"plain.txt", ShellSyntax::Posix, "plain.txt"},
      {"my file", ShellSyntax::Posix, "my\\ file"},
      {"a&b;c|d", ShellSyntax::Posix, "a\\&b\\;c\\|d"},
      {"it's $HOME", ShellSyntax::Posix, "it\\'s\\ \\$HOME"},
      {"*?[x]", ShellSyntax::Posix, "\\*\\?\\[x\\]"},
      {"~user", ShellSyntax::Posix, "\\~user"},
      {"a-b_c.d", ShellSyntax::Posix, "a-b_c.d"},
      {"Program Files", ShellSyntax::Cmd, "\"Program Files\""},
      {"a&b", ShellSyntax::Cmd, "\"a&b\""},
      {"notes.txt", ShellSyntax::Cmd, "notes.txt"},
  };
  // The POSIX rows put a backslash before each special character, while the Cmd rows put the whole
  // name in double quotes. A name without special characters comes back unchanged in both.
  for (const Case& c : cases)
    EXPECT_EQ(quotedForShell(Big5Text(std::string_view(c.name)), c.syntax), c.quoted) << c.name;
  // 許's second byte is 0x5C, and stays as it is.
  EXPECT_EQ(quotedForShell(big5("許 可"), ShellSyntax::Posix), big5("許\\ 可"));
}

TEST(CommonStart, KeepsWholeCharacters) {
  EXPECT_EQ(commonStart({"report1"_bytes, "report2"_bytes, "rep"_bytes}, false), "rep");
  // The flag makes the comparison ignore case, and the result takes the spelling of the first
  // name.
  EXPECT_EQ(commonStart({"Read"_bytes, "reaD"_bytes}, true), "Read");
  EXPECT_EQ(commonStart({"Read"_bytes, "reaD"_bytes}, false), "");
  // 中 is A4 A4 and 五 is A4 AD: the same first byte is no common character.
  EXPECT_EQ(commonStart({big5("中文"), big5("五")}, false), "");
  EXPECT_EQ(commonStart({big5("中文a"), big5("中文b")}, false), big5("中文"));
}

TEST(LayOutColumns, FitsTheTerminalsWidth) {
  struct Case {
    std::vector<int> widths;
    int columns;
    // The number of rows, then the width of each column without the two blanks between columns.
    ColumnLayout layout;
  } cases[] = {
      {{}, 80, {}},
      {{3, 3, 3}, 80, {1, {3, 3, 3}}},
      {{3, 3, 3}, 10, {2, {3, 3}}},  // 3 + 2 + 3: two columns, the first two names in the first
      {{3, 3, 3}, 7, {3, {3}}},
      {{40}, 20, {1, {40}}},  // wider than the terminal: one column still
      {{4, 4, 4, 4, 4}, 14, {3, {4, 4}}},
      {{4, 4, 4, 4, 4}, 16, {2, {4, 4, 4}}},
  };
  // The fewest rows that fit are wanted, with names running down the columns. Five names of width
  // 4 need 4 + 2 + 4 + 2 + 4 = 16 in two rows. So 16 columns just do, while 14 call for a third
  // row, which leaves two columns.
  for (const Case& c : cases) EXPECT_EQ(layOutColumns(c.widths, c.columns), c.layout);
}

TEST(ListingRows, PutsNamesDownTheColumnsAndChineseTakesTwoColumns) {
  // The first column is 3 wide and followed by two blanks, so a gets four blanks behind it. The
  // last column is not padded. In one row the names would need 1 + 2 + 3 + 2 + 3 + 2 + 4 = 17
  // columns, too many for 10 but not for 80.
  std::vector<Big5Bytes> rows = {"a    ccc", "bbb  " + big5("中文").str()};
  std::vector<Big5Text> names = {"a"_bytes, "bbb"_bytes, "ccc"_bytes, big5("中文")};
  EXPECT_EQ(listingRows(names, 10), rows);
  EXPECT_EQ(listingRows(names, 80).size(), 1u);
}

class NameCompleterTest : public ::testing::Test {
 protected:
  // Runs after completer is built, so these names are seen only because the completer asks for
  // them at each completion.
  NameCompleterTest() {
    names.directories[""] = {"report-2023.txt", "report-2024.txt", "readme", "src/",
                             "my file",         ".hidden",         "中文檔", "中間/"};
    names.directories["src/"] = {"main.cpp", "lib/"};
    names.directories["/etc/"] = {"hosts"};
    names.directories["/home/u/"] = {"notes"};
    names.commandNames = {"make", "man", "cd"};
  }
  Completion complete(const Big5Text& line) { return completer.complete(line, line.size()); }
  // Has to stay declared before completer, which is built from it: members are initialised in the
  // order of their declaration.
  FakeNames names;
  NameCompleter completer{names, ShellSyntax::Posix};
};

TEST_F(NameCompleterTest, CompletesPathsAndCommands) {
  struct Case {
    const char* line;  // UTF-8
    Completion::Kind kind;
    const char* completed;  // UTF-8
  } cases[] = {
      {"cat rea", Completion::Kind::Whole, "cat readme "},
      {"cat sr", Completion::Kind::Whole, "cat src/"},
      {"cat src/m", Completion::Kind::Whole, "cat src/main.cpp "},
      {"cat src/l", Completion::Kind::Whole, "cat src/lib/"},
      {"cat /etc/h", Completion::Kind::Whole, "cat /etc/hosts "},
      {"cat ~/n", Completion::Kind::Whole, "cat ~/notes "},
      {"cat my", Completion::Kind::Whole, "cat my\\ file "},
      {"cat 'my f", Completion::Kind::Whole, "cat my\\ file "},
      {"cat rep", Completion::Kind::Several, "cat report-202"},
      {"cat .h", Completion::Kind::Whole, "cat .hidden "},
      {"cat 中文", Completion::Kind::Whole, "cat 中文檔 "},
      {"cat 中", Completion::Kind::Several, "cat 中"},
      {"mak", Completion::Kind::Whole, "make "},
      {"ma", Completion::Kind::Several, "ma"},
      {"cat ma", Completion::Kind::NoMatch, ""},  // a command's name only where a command stands
      {"cat x", Completion::Kind::NoMatch, ""},
      {"cat nowhere/x", Completion::Kind::NoMatch, ""},
  };
  for (const Case& c : cases) {
    Completion completion = complete(big5(c.line));
    EXPECT_EQ(completion.kind, c.kind) << c.line;
    // Without a match only the kind is checked, not the line or the cursor.
    if (c.kind == Completion::Kind::NoMatch) continue;
    EXPECT_EQ(completion.line, big5(c.completed)) << c.line;
    EXPECT_EQ(completion.cursor, completion.line.size()) << c.line;
  }
}

TEST_F(NameCompleterTest, SeveralNamesAreListedWithTheirSlashesAndWithoutHiddenOnes) {
  // The word is empty, so every name matches but .hidden, which is offered only once a dot is
  // typed, as for "cat .h". The names share no start, so the line stays.
  Completion completion = complete(big5("ls "));
  ASSERT_EQ(completion.kind, Completion::Kind::Several);
  EXPECT_EQ(completion.line, big5("ls "));
  // In sorted order, not that of the table, and unquoted: "my file" is shown without the backslash
  // it would get in the line.
  std::vector<Big5Bytes> choices = {"my file", "readme",       "report-2023.txt", "report-2024.txt",
                                    "src/",    big5("中文檔"), big5("中間/")};
  EXPECT_EQ(completion.choices, choices);
}

TEST_F(NameCompleterTest, TheRestOfTheLineStaysBehindTheCursor) {
  Big5Text line = "cat rea | wc"_bytes;
  // The cursor stands behind "rea", before a blank. That blank serves to end the word, so no
  // second one is added, and the cursor lands at 10, right behind "readme".
  Completion completion = completer.complete(line, 7);
  EXPECT_EQ(completion.line, "cat readme | wc");
  EXPECT_EQ(completion.cursor, 10u);
}

TEST(NameCompleterCmd, CompletesWithBackslashesQuotesAndEitherCase) {
  FakeNames names;
  names.directories[""] = {"Program Files/", "notes.TXT"};
  // The key has a backslash at its end and no quotes, although the second case types the directory
  // in quotes.
  names.directories["Program Files\\"] = {"App/"};
  NameCompleter completer(names, ShellSyntax::Cmd);
  struct Case {
    const char* line;
    const char* completed;
  } cases[] = {
      {"cd pro", "cd \"Program Files\"\\"},
      {"cd \"Program Files\"\\a", "cd \"Program Files\\App\"\\"},
      {"type NOTES", "type notes.TXT"},
  };
  // The second case goes on from the result of the first. The quotes are taken off to look up the
  // directory, then put round the whole new path, with the closing backslash behind them. Names
  // match in either case and are written as the directory spells them.
  for (const Case& c : cases) {
    Big5Text line = Big5Text(std::string_view(c.line));
    EXPECT_EQ(completer.complete(line, line.size()).line, c.completed) << c.line;
  }
}

TEST(HostCommandRules, SearchPathsAndWhatCountsAsACommand) {
  // An empty entry means the current directory in a POSIX search path. In the Windows one below it
  // is dropped, and quotes round an entry are removed.
  EXPECT_EQ(searchDirectories("/usr/bin::/bin", ShellSyntax::Posix),
            (std::vector<std::string>{"/usr/bin", ".", "/bin"}));
  EXPECT_EQ(searchDirectories("C:\\Windows;;\"C:\\My Tools\"", ShellSyntax::Cmd),
            (std::vector<std::string>{"C:\\Windows", "C:\\My Tools"}));
  struct Case {
    const char* name;
    bool runnable;
    const char* extensions;
    ShellSyntax syntax;
    bool command;
  } cases[] = {
      {"ls", true, "", ShellSyntax::Posix, true},
      {"notes", false, "", ShellSyntax::Posix, false},
      {"notepad.exe", false, "", ShellSyntax::Cmd, true},
      {"BUILD.Cmd", false, "", ShellSyntax::Cmd, true},
      {"tool.py", false, ".COM;.EXE;.PY", ShellSyntax::Cmd, true},
      {"tool.py", true, "", ShellSyntax::Cmd, false},
      {"readme", true, "", ShellSyntax::Cmd, false},
  };
  // Under Posix the runnable flag decides. Under Cmd the extension does, in either case, and the
  // flag counts for nothing: tool.py is a command only when the list names .PY. The .exe and .cmd
  // rows count even with an empty list.
  for (const Case& c : cases)
    EXPECT_EQ(isCommandFile(c.name, c.runnable, c.extensions, c.syntax), c.command) << c.name;
  auto has = [](ShellSyntax syntax, std::string_view name) {
    for (std::string_view own : shellOwnCommands(syntax))
      if (own == name) return true;
    return false;
  };
  EXPECT_TRUE(has(ShellSyntax::Posix, "cd"));
  EXPECT_TRUE(has(ShellSyntax::Cmd, "dir"));
  EXPECT_FALSE(has(ShellSyntax::Posix, "dir"));
}

// Tab in the editor, with names to complete.
class CompletingEditor : public NameCompleterTest {
 protected:
  // Returns the outcome of the last character only. An empty text applies no key and gives Edited.
  LineEditor::Outcome type(std::string_view utf8) {
    LineEditor::Outcome outcome = LineEditor::Outcome::Edited;
    Big5Text text = big5(utf8);
    for (std::size_t i = 0; i < text.size(); i += characterLengthAt(text, i))
      outcome =
          editor.apply(Edit{KeyAction::Character, text.substr(i, characterLengthAt(text, i))});
    return outcome;
  }
  // Sends a Key rather than an Edit, so the editor decides what Tab does: it completes here, and
  // types blanks where there is no completer.
  LineEditor::Outcome tab() { return editor.apply(Key{keyCode(KeyName::Tab), {}}); }
  // The completer belongs to the base class, so it is built before the editor that points to it
  // and destroyed after it.
  LineEditor editor{false, nullptr, &completer};
};

TEST_F(CompletingEditor, ASecondTabListsWhatTheFirstCouldNotDecide) {
  type("cat rep");
  EXPECT_EQ(tab(), LineEditor::Outcome::Edited);
  EXPECT_EQ(editor.text(), "cat report-202");
  EXPECT_EQ(tab(), LineEditor::Outcome::Listed);
  EXPECT_EQ(editor.listing(), (std::vector<Big5Bytes>{"report-2023.txt", "report-2024.txt"}));
  EXPECT_EQ(editor.text(), "cat report-202");
  // A key between the Tabs: the next Tab finds nothing to add and beeps first.
  type("3");
  editor.apply(Edit{KeyAction::Backspace, {}});
  EXPECT_EQ(tab(), LineEditor::Outcome::Beep);
  EXPECT_EQ(tab(), LineEditor::Outcome::Listed);
}

TEST_F(CompletingEditor, NoMatchAndALinePastItsLimitBeepAndChangeNothing) {
  type("cat x");
  EXPECT_EQ(tab(), LineEditor::Outcome::Beep);
  EXPECT_EQ(editor.text(), "cat x");
  LineEditor full{false, nullptr, &completer};
  // The line is one byte short of the limit. Completing "readm" to "readme " adds two bytes, and
  // it is refused as a whole: even the e, which would fit, is not put in.
  Big5Text line = Big5Text(kTypedLineLimit - 7, 'a') + " readm"_bytes;  // "readme " is 1 more
  for (char byte : line) full.apply(Edit{KeyAction::Character, Big5Text(1, byte)});
  ASSERT_EQ(full.text().size(), kTypedLineLimit - 1);
  EXPECT_EQ(full.apply(Key{keyCode(KeyName::Tab), {}}), LineEditor::Outcome::Beep);
  EXPECT_EQ(full.text(), line);
  EXPECT_EQ(full.cursor(), line.size());
}

TEST(TabWithoutCompleter, TypesBlanksToTheNextMultipleOfEight) {
  LineEditor editor;
  editor.apply(Edit{KeyAction::Character, "ab"_bytes});
  // The same key as in the tests above, but without a completer it adds six blanks behind the two
  // bytes of "ab".
  EXPECT_EQ(editor.apply(Key{keyCode(KeyName::Tab), {}}), LineEditor::Outcome::Edited);
  EXPECT_EQ(editor.text(), "ab      ");
}

}  // namespace
}  // namespace vx
