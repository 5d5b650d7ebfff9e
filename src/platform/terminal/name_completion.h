#pragma once

#include <cstddef>
#include <vector>

#include "state/big5_text.h"

namespace vx {

// How the shell that runs the lines reads a word: a POSIX sh (blanks, quotes and backslashes, `/`
// between directories) or cmd (double quotes, `\` between directories, names in either case).
enum class ShellSyntax { Posix, Cmd };

// A name that a word may complete to, in Big5 as the line holds it.
struct Name {
  Big5Text text;
  bool directory = false;
  bool operator==(const Name&) const = default;
};

// Where the names come from: a test gives its own.
class NameSource {
 public:
  virtual ~NameSource() = default;
  // The names in `directory` (as the word spells it, unquoted; empty: the prompt's directory) that
  // begin with `prefix`, in any order.
  virtual std::vector<Name> entries(const Big5Text& directory, const Big5Text& prefix) = 0;
  // The commands the shell runs by a bare name (its own and those on its search path) that begin
  // with `prefix`.
  virtual std::vector<Big5Text> commands(const Big5Text& prefix) = 0;
  // The user's home directory, for a word beginning with "~/"; empty when there is none.
  virtual Big5Text homeDirectory() = 0;
};

// The word that ends at the cursor, as the shell will read it.
struct TypedWord {
  std::size_t start = 0;  // where it begins in the line
  Big5Text value;         // its quotes and escapes taken away
  bool isCommand = true;  // it stands where the shell takes a command's name
  bool operator==(const TypedWord&) const = default;
};

TypedWord wordBefore(const Big5Text& line, std::size_t cursor, ShellSyntax syntax);

// `text` written so that the shell reads it back as one word that is exactly `text`.
Big5Text quotedForShell(const Big5Text& text, ShellSyntax syntax);

// The longest start that every name shares, in the first name's spelling; whole characters only.
Big5Text commonStart(const std::vector<Big5Text>& names, bool ignoreCase);

// How names are shown below the line: how many columns, each how wide (the last one's width is
// that of its longest name), the names going down each column in turn.
struct ColumnLayout {
  std::size_t rows = 0;
  std::vector<int> widths;
  bool operator==(const ColumnLayout&) const = default;
};

// As many columns as fit `terminalColumns`, two blanks between them; one when even that is too
// wide. `widths`: the screen columns of each name.
ColumnLayout layOutColumns(const std::vector<int>& widths, int terminalColumns);

// The rows of the listing of `names` (sorted already), each a Big5 text of names and blanks.
std::vector<Big5Text> listingRows(const std::vector<Big5Text>& names, int terminalColumns);

// What Tab does with the word before the cursor.
struct Completion {
  enum class Kind {
    NoMatch,
    Whole,    // one name: the word completed whole
    Several,  // the word completed as far as the names agree
  };
  Kind kind = Kind::NoMatch;
  Big5Text line;           // the line with the word completed
  std::size_t cursor = 0;  // behind the completed word
  std::vector<Big5Text>
      choices;  // several: the names, as listed (a directory's with its separator)
};

// Completes the word before the cursor as a path from the prompt's directory (absolute, and from
// the home directory after "~/"), and a command's name from the commands too.
class NameCompleter {
 public:
  NameCompleter(NameSource& source, ShellSyntax syntax) : source_(source), syntax_(syntax) {}
  Completion complete(const Big5Text& line, std::size_t cursor);

 private:
  NameSource& source_;
  ShellSyntax syntax_;
};

}  // namespace vx
