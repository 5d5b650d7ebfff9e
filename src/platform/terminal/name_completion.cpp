/*
 * Completes the word before the cursor from the names a source offers, and lays several names out
 * in columns for display. A reader walks the line up to the cursor and gives back the word without
 * quotes or escapes, where it starts and whether a command is expected there. The completer splits
 * that value at its last separator, gathers matching names, sorts and merges them, then quotes the
 * result anew and puts it in place of the typed word. Offsets count bytes, and a cursor must stand
 * at the start of a character, or stepping by whole characters would run past it.
 */
#include "platform/terminal/name_completion.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "host/name_listing.h"

namespace vx {

namespace {

constexpr int kColumnGap = 2;

char folded(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

bool isBlank(char byte) { return byte == ' ' || byte == '\t'; }

// The bytes that end a word and put a command's name next; the redirections end one too, but a
// file's name comes next.
constexpr std::string_view kPosixCommandBreaks = ";|&(";
constexpr std::string_view kCmdCommandBreaks = "&|(";
constexpr std::string_view kRedirections = "<>)";

// What sh reads as other than itself somewhere in a word.
constexpr std::string_view kPosixSpecial = " \t!\"#$&'()*;<>?[\\]^`{|}~";
// What cmd's own completion puts a name between double quotes for.
constexpr std::string_view kCmdSpecial = " &()[]{}^=;!'+,`~";

bool isSeparator(char byte, ShellSyntax syntax) {
  return byte == '/' || (syntax == ShellSyntax::Cmd && byte == '\\');
}

// The separator that completion adds behind a directory. In cmd a typed `/` separates too, and
// stays as it was typed.
char separatorOf(ShellSyntax syntax) { return syntax == ShellSyntax::Cmd ? '\\' : '/'; }

// Reads the line as the shell does, one character at a time (a trail byte that looks like a quote
// or a backslash belongs to its character).
class WordReader {
 public:
  WordReader(const Big5Text& line, std::size_t cursor, ShellSyntax syntax)
      : line_(line), cursor_(cursor), syntax_(syntax) {}

  // Good for one call: the open quote and the word so far are not reset. A quote still open at the
  // cursor is no error: for `cd "My D` the word starts at 3, on the quote, and its value is `My
  // D`.
  TypedWord read() {
    for (at_ = 0; at_ < cursor_;) {
      std::size_t length = characterLengthAt(line_, at_);
      if (length == 2) {
        take(2);
      } else if (quote_) {
        readQuoted();
      } else {
        readBare();
      }
    }
    return word_;
  }

 private:
  void take(std::size_t length) {
    word_.value += line_.substr(at_, length);
    at_ += length;
    begun_ = true;
  }
  void skip() { ++at_; }
  void endWord(bool commandNext) {
    // A blank that ends no word leaves the flag alone: in `a;  b` both blanks keep the command
    // position that `;` set, while in `a b` the blank behind `a` clears it.
    if (begun_ || commandNext) word_.isCommand = commandNext;
    begun_ = false;
    skip();
    word_.start = at_;
    word_.value.clear();
  }
  void readQuoted() {
    char byte = line_[at_];
    if (byte == quote_) {
      // A closing quote does not end the word: `"a b"c` has the one value `a bc`.
      quote_ = 0;
      skip();
    } else if (byte == '\\' && quote_ == '"' && syntax_ == ShellSyntax::Posix &&
               at_ + 1 < cursor_ && std::string_view("$`\"\\").find(line_[at_ + 1]) != npos) {
      // Inside double quotes sh drops the backslash only before these four characters, so `"a\b"`
      // keeps its backslash in the value.
      skip();
      take(characterLengthAt(line_, at_));
    } else {
      take(1);
    }
  }
  void readBare() {
    char byte = line_[at_];
    std::string_view commandBreaks =
        syntax_ == ShellSyntax::Posix ? kPosixCommandBreaks : kCmdCommandBreaks;
    bool posix = syntax_ == ShellSyntax::Posix;
    if (isBlank(byte)) {
      endWord(false);
    } else if (commandBreaks.find(byte) != npos) {
      endWord(true);
    } else if (kRedirections.find(byte) != npos) {
      endWord(false);
    } else if (byte == '"' || (posix && byte == '\'')) {
      quote_ = byte;
      // A quote begins a word even with nothing inside it, so the blank behind `""` ends one.
      begun_ = true;
      skip();
    } else if ((posix ? byte == '\\' : byte == '^') && at_ + 1 < cursor_) {
      // An escape right before the cursor has nothing to act on yet, so the last branch takes it
      // as an ordinary byte.
      skip();
      take(characterLengthAt(line_, at_));
    } else {
      take(1);
    }
  }

  static constexpr std::size_t npos = std::string_view::npos;
  const Big5Text& line_;
  std::size_t cursor_;
  ShellSyntax syntax_;
  std::size_t at_ = 0;
  char quote_ = 0;      // the quote the reader is inside, or 0
  bool begun_ = false;  // the word has a character (or a quote) in it
  TypedWord word_;
};

}  // namespace

TypedWord wordBefore(const Big5Text& line, std::size_t cursor, ShellSyntax syntax) {
  return WordReader(line, cursor, syntax).read();
}

Big5Text quotedForShell(const Big5Text& text, ShellSyntax syntax) {
  std::string_view special = syntax == ShellSyntax::Posix ? kPosixSpecial : kCmdSpecial;
  bool needsQuotes = false;
  Big5Text quoted;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = characterLengthAt(text, at);
    // The second byte of a two-byte character may look like `\` or `|`; escaping it would split
    // the character, so only single bytes are looked up.
    if (length == 1 && special.find(text[at]) != std::string_view::npos) {
      needsQuotes = true;
      if (syntax == ShellSyntax::Posix) quoted += '\\';
    }
    quoted += text.substr(at, length);
    at += length;
  }
  if (syntax == ShellSyntax::Cmd && needsQuotes) return "\""_ascii + quoted + "\""_ascii;
  return quoted;
}

Big5Text commonStart(const std::vector<Big5Text>& names, bool ignoreCase) {
  if (names.empty()) return {};
  const Big5Text& first = names.front();
  // Each name can only shorten this. Ignoring case, `report.txt` and `Report.doc` leave 7 bytes,
  // `report.`.
  std::size_t common = first.size();
  for (const Big5Text& name : names) {
    std::size_t same = 0;
    while (same < common && same < name.size() &&
           (ignoreCase ? folded(first[same]) == folded(name[same]) : first[same] == name[same]))
      ++same;
    common = same;
  }
  // Back to the start of a character.
  std::size_t whole = 0;
  // Two different characters may share their first byte; that half is dropped here.
  while (whole < common && whole + characterLengthAt(first, whole) <= common)
    whole += characterLengthAt(first, whole);
  return first.substr(0, whole);
}

// Tries the most columns first. Widths 3, 5, 4, 2, 6 on 20 columns: five columns need 28, four
// would leave the last one empty, and three give two rows with widths 5, 4, 6, which take 19.
ColumnLayout layOutColumns(const std::vector<int>& widths, int terminalColumns) {
  if (widths.empty()) return {};
  std::size_t count = widths.size();
  // No more columns than the narrowest name would fit.
  int narrowest = std::max(*std::min_element(widths.begin(), widths.end()), 1);
  // The last column has no gap behind it, so one gap is added to the screen's width before
  // dividing; the total below starts one gap short for the same reason.
  auto most = static_cast<std::size_t>(
      std::max((terminalColumns + kColumnGap) / (narrowest + kColumnGap), 1));
  for (std::size_t columns = std::min(count, most); columns > 1; --columns) {
    std::size_t rows = (count + columns - 1) / columns;
    // Fewer columns than that would leave the last one empty.
    if ((columns - 1) * rows >= count) continue;
    ColumnLayout layout{rows, {}};
    int total = -kColumnGap;
    for (std::size_t first = 0; first < count && total <= terminalColumns; first += rows) {
      auto column = widths.begin() + static_cast<std::ptrdiff_t>(first);
      int widest = *std::max_element(
          column, column + static_cast<std::ptrdiff_t>(std::min(rows, count - first)));
      layout.widths.push_back(widest);
      total += kColumnGap + widest;
    }
    if (total <= terminalColumns) return layout;
  }
  return {count, {*std::max_element(widths.begin(), widths.end())}};
}

// A two-byte character takes two columns, as the console draws it.
std::vector<Big5Text> listingRows(const std::vector<Big5Text>& names, int terminalColumns) {
  std::vector<int> widths;
  for (const Big5Text& name : names) widths.push_back(static_cast<int>(name.size()));
  // Without names the layout has no rows, and the loop that divides by their number never runs.
  ColumnLayout layout = layOutColumns(widths, terminalColumns);
  std::vector<Big5Text> rows(layout.rows);
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::size_t column = i / layout.rows;
    Big5Text& row = rows[i % layout.rows];
    if (column > 0) {
      auto start = static_cast<std::size_t>(std::accumulate(
          layout.widths.begin(), layout.widths.begin() + static_cast<std::ptrdiff_t>(column), 0,
          [](int sum, int width) { return sum + width + kColumnGap; }));
      // The row's earlier columns are filled already and no wider than planned, so this is at
      // least the gap and cannot go below zero.
      row += Big5Text(start - row.size(), ' ');
    }
    row += names[i];
  }
  return rows;
}

Completion NameCompleter::complete(const Big5Text& line, std::size_t cursor) {
  bool ignoreCase = syntax_ == ShellSyntax::Cmd;
  TypedWord word = wordBefore(line, cursor, syntax_);
  const Big5Text& value = word.value;
  std::size_t cut = 0;  // behind the word's last separator
  // Stepping by whole characters keeps a second byte that equals `\` from being taken for a
  // separator. `src/pla` is cut at 4, into `src/` and `pla`.
  for (std::size_t at = 0; at < value.size(); at += characterLengthAt(value, at))
    if (isSeparator(value[at], syntax_)) cut = at + 1;
  Big5Text directory = value.substr(0, cut);
  Big5Text prefix = value.substr(cut);
  // "~/" stays as it is typed, for the shell to put the home directory there.
  bool fromHome =
      syntax_ == ShellSyntax::Posix && value.size() >= 2 && value[0] == '~' && value[1] == '/';
  Big5Text listed = directory;
  if (fromHome) {
    Big5Text home = source_.homeDirectory();
    if (home.empty()) return {};
    // Only the path to list gets the home directory; `directory` keeps its `~/` for the line.
    listed = home + directory.substr(1);
  }

  std::vector<Name> names;
  for (Name& name : source_.entries(listed, prefix)) {
    // Hidden names only when the word asks for them.
    bool hidden = syntax_ == ShellSyntax::Posix && !name.text.empty() && name.text[0] == '.' &&
                  (prefix.empty() || prefix[0] != '.');
    if (!hidden && host::nameBeginsWith(name.text.bytes(), prefix.bytes(), ignoreCase))
      names.push_back(std::move(name));
  }
  // A word with a separator in it names a path, so the commands are not asked.
  if (word.isCommand && cut == 0)
    for (Big5Text& command : source_.commands(prefix))
      if (host::nameBeginsWith(command.bytes(), prefix.bytes(), ignoreCase))
        names.push_back({std::move(command), false});
  // Sorting brings equal names together, as `unique` needs, and gives the listing its order. A
  // name that is both a file and a command then counts once and can still be the single match.
  std::sort(names.begin(), names.end(),
            [](const Name& a, const Name& b) { return a.text < b.text; });
  names.erase(std::unique(names.begin(), names.end(),
                          [&](const Name& a, const Name& b) { return a.text == b.text; }),
              names.end());
  if (names.empty()) return {};

  char separator = separatorOf(syntax_);
  Completion completion;
  Big5Text completed;
  Big5Text after;
  if (names.size() == 1) {
    completion.kind = Completion::Kind::Whole;
    completed = names.front().text;
    // A directory gets its separator and no blank, so the next Tab can go on inside it. Any other
    // name gets a blank in sh, unless one already follows the cursor.
    if (names.front().directory)
      after = Big5Text(1, separator);
    else if (syntax_ == ShellSyntax::Posix && (cursor == line.size() || !isBlank(line[cursor])))
      after = " "_ascii;
  } else {
    completion.kind = Completion::Kind::Several;
    std::vector<Big5Text> texts;
    for (const Name& name : names) {
      texts.push_back(name.text);
      completion.choices.push_back(name.directory ? name.text + Big5Text(1, separator) : name.text);
    }
    completed = commonStart(texts, ignoreCase);
    // Nothing to add: the word stays as typed, quotes and case and all.
    if (completed.size() <= prefix.size()) {
      // The choices are returned all the same, so the caller can still list them.
      completion.line = line;
      completion.cursor = cursor;
      return completion;
    }
  }
  // The `~/` is kept out of the quoting, which would put a backslash before `~` and stop the shell
  // from expanding it.
  Big5Text spelled = fromHome
                         ? "~/"_ascii + quotedForShell(directory.substr(2) + completed, syntax_)
                         : quotedForShell(directory + completed, syntax_);
  completion.line = line.substr(0, word.start) + spelled + after + line.substr(cursor);
  completion.cursor = word.start + spelled.size() + after.size();
  return completion;
}

}  // namespace vx
