/*
 * Turns calculation text into a flat list of RubyTokens in one left-to-right pass. The Lexer keeps
 * the read position, the current line, the open-parenthesis depth and whether a blank came before
 * the next token. Each token records its line and that blank flag, which lets the parser tell
 * "f(x)" from "f (x)". Line ends become Newline tokens only where Ruby would end a statement, and
 * repeats collapse into one. A complete scan ends the list with an End token. The first construct
 * outside the subset stops the scan with a message naming its line.
 */
#include "converter/ruby_lexer.h"

#include <array>
#include <cctype>

namespace quadrata {
namespace {

using Kind = RubyToken::Kind;

// A word equal to one of these becomes a Keyword even when it would otherwise be a Constant or
// Identifier. The parser refuses the ones it has no rule for.
constexpr std::array<std::string_view, 18> kKeywords = {"if",    "elsif", "else", "unless", "end",   "then",
                                                        "and",   "or",    "not",  "true",   "false", "nil",
                                                        "while", "until", "case", "when",   "def",   "do"};

// Longest first, so that "**=" is not read as "*" "*=".
constexpr std::array<std::string_view, 36> kOperators = {
    "**=", "<=>", "===", "...", "&&=", "||=", "<<=", ">>=", "**", "==", "!=", ">=",
    "<=",  "&&",  "||",  "+=",  "-=",  "*=",  "/=",  "%=",  "=~", "!~", "..", "::",
    "+",   "-",   "*",   "/",   "%",   "=",   "<",   ">",   "!",  "?",  ":",  "."};

// Single characters that need no longest match. They are pushed as Operator tokens, and "(" and
// ")" also move the depth count that keeps line ends inside parentheses from ending a statement.
constexpr std::string_view kPunctuation = "(),;";

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a line end after this token leaves the expression open, so that Ruby reads on.
bool ContinuesLine(const std::vector<RubyToken>& tokens) {
  if (tokens.empty()) return false;
  const RubyToken& last = tokens.back();
  // Any operator but ")" leaves the line open, and that includes "(" and "," because punctuation
  // is pushed with the Operator kind. So "x = a +" followed by "b" on the next line stays one
  // statement.
  if (last.kind == Kind::Operator) return last.text != ")";
  if (last.kind == Kind::Keyword) return last.text == "and" || last.text == "or" || last.text == "not";
  return false;
}

class Lexer {
 public:
  Lexer(std::string_view source, std::vector<RubyToken>& tokens, std::string& error)
      : src(source), out(tokens), err(error) {}

  bool Run() {
    while (pos < src.size()) {
      const char c = src[pos];
      // Blanks are skipped but remembered in space, which Push copies into the next token's
      // spaceBefore.
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos;
        space = true;
        continue;
      }
      // A backslash before LF or CR LF joins the lines: two characters (three for CR LF) are
      // skipped and only the line count moves, so no Newline token is produced.
      if (c == '\\' && pos + 1 < src.size() && (src[pos + 1] == '\n' || src[pos + 1] == '\r')) {
        pos += src[pos + 1] == '\r' && pos + 2 < src.size() && src[pos + 2] == '\n' ? 3 : 2;
        ++line;
        space = true;
        continue;
      }
      if (c == '\n') {
        NewLine();
        continue;
      }
      // The comment runs up to the LF, which is left for the next pass so that NewLine still
      // decides about the Newline token. A trailing CR is dropped, so CR LF text gives the same
      // comment text.
      if (c == '#') {
        size_t end = src.find('\n', pos);
        if (end == std::string_view::npos) end = src.size();
        std::string text(src.substr(pos + 1, end - pos - 1));
        while (!text.empty() && text.back() == '\r') text.pop_back();
        Push(Kind::Comment, text);
        pos = end;
        continue;
      }
      if (c == '=' && AtLineStart() && src.substr(pos, 6) == "=begin") return Fail("=begin comments");
      if (IsDigit(c)) {
        if (!Number()) return false;
        continue;
      }
      if (IsIdentStart(c)) {
        Word();
        continue;
      }
      // A "$" must be followed by at least one name character. The token keeps the "$", as in
      // "$CUR".
      if (c == '$') {
        size_t end = pos + 1;
        while (end < src.size() && IsIdentChar(src[end])) ++end;
        if (end == pos + 1) return Fail("the global variable " + std::string(src.substr(pos, 2)));
        Push(Kind::Global, std::string(src.substr(pos, end - pos)));
        pos = end;
        continue;
      }
      if (c == '"' || c == '\'') {
        if (!String(c)) return false;
        continue;
      }
      if (c == '@') return Fail("instance variables");
      if (kPunctuation.find(c) != std::string_view::npos) {
        if (c == '(') ++depth;
        if (c == ')' && depth > 0) --depth;
        Push(Kind::Operator, std::string(1, c));
        ++pos;
        continue;
      }
      // Operators are tried in kOperators order and the first match is taken, so "<=" wins over
      // "<" and "!=" over "!".
      bool matched = false;
      for (std::string_view op : kOperators) {
        if (src.substr(pos, op.size()) == op) {
          Push(Kind::Operator, std::string(op));
          pos += op.size();
          matched = true;
          break;
        }
      }
      if (!matched) return Fail("the character '" + std::string(1, c) + "'");
    }
    RubyToken end;
    end.kind = Kind::End;
    end.line = line;
    out.push_back(end);
    // The End token is pushed before the depth check, so a "(" left open fails only after the
    // whole text is read, and the message names the last line.
    return depth == 0 || Fail("an unclosed parenthesis");
  }

 private:
  bool Fail(const std::string& what) {
    err = "line " + std::to_string(line) + ": " + what + " cannot be converted";
    return false;
  }

  // Only blanks and TABs may stand between pos and the previous LF or the start of the text, as
  // "=begin" opens a block comment only there.
  bool AtLineStart() const {
    size_t p = pos;
    while (p > 0 && (src[p - 1] == ' ' || src[p - 1] == '\t')) --p;
    return p == 0 || src[p - 1] == '\n';
  }

  void Push(Kind kind, std::string text) {
    RubyToken t;
    t.kind = kind;
    t.text = std::move(text);
    t.line = line;
    t.spaceBefore = space;
    out.push_back(std::move(t));
    space = false;
  }

  // Called with pos on the LF. No Newline is added while the statement is open, while the list is
  // empty, or when the last token already is a Newline, so leading and blank lines yield nothing.
  void NewLine() {
    ++pos;
    bool open = depth > 0 || ContinuesLine(out);
    // A line that starts with ".name" carries on the expression of the line before.
    size_t p = pos;
    while (p < src.size() && (src[p] == ' ' || src[p] == '\t')) ++p;
    if (p + 1 < src.size() && src[p] == '.' && IsIdentStart(src[p + 1])) open = true;
    if (!open && !out.empty() && out.back().kind != Kind::Newline) Push(Kind::Newline, "\n");
    ++line;
    space = true;
  }

  // Underscores between digits are dropped: "1_000.5e-3" gives the Float text "1000.5e-3". "1.abs"
  // gives Integer "1", because a "." counts only when a digit follows it.
  bool Number() {
    size_t p = pos;
    std::string digits;
    auto takeDigits = [&]() {
      while (p < src.size() &&
             (IsDigit(src[p]) || (src[p] == '_' && p + 1 < src.size() && IsDigit(src[p + 1])))) {
        if (src[p] != '_') digits += src[p];
        ++p;
      }
    };
    // A leading "0" followed by any letter, digit or "_" is refused, which covers "007", "0x1F"
    // and "0_1". A lone "0" and "0.5" pass.
    if (src[p] == '0' && p + 1 < src.size() &&
        (std::isalnum(static_cast<unsigned char>(src[p + 1])) || src[p + 1] == '_')) {
      return Fail("a number with a leading zero or a base prefix");
    }
    takeDigits();
    bool isFloat = false;
    if (p + 1 < src.size() && src[p] == '.' && IsDigit(src[p + 1])) {
      isFloat = true;
      digits += '.';
      ++p;
      takeDigits();
    }
    // An "e" is an exponent only when a digit follows, after an optional sign, and then the number
    // is a Float even without a fraction, as in "1e5". Otherwise the "e" is caught as a suffix
    // below.
    if (p < src.size() && (src[p] == 'e' || src[p] == 'E')) {
      size_t q = p + 1;
      if (q < src.size() && (src[q] == '+' || src[q] == '-')) ++q;
      if (q < src.size() && IsDigit(src[q])) {
        isFloat = true;
        digits += 'e';
        digits.append(src.substr(p + 1, q - p - 1));
        p = q;
        takeDigits();
      }
    }
    if (p < src.size() && (IsIdentChar(src[p])))
      return Fail("the number suffix '" + std::string(1, src[p]) + "'");
    Push(isFloat ? Kind::Float : Kind::Integer, digits);
    pos = p;
    return true;
  }

  // A name is a Constant when its first character is upper case, and a keyword match overrides
  // either kind. A trailing "?" or "!" joins the name only when no "=" follows, so "a!=b" keeps
  // "!=" as an operator.
  void Word() {
    size_t end = pos;
    while (end < src.size() && IsIdentChar(src[end])) ++end;
    // Method names may end with ? or ! (never followed by "=", which would be a comparison).
    if (end < src.size() && (src[end] == '?' || src[end] == '!') &&
        !(end + 1 < src.size() && src[end + 1] == '=')) {
      ++end;
    }
    std::string word(src.substr(pos, end - pos));
    Kind kind = Kind::Identifier;
    if (std::isupper(static_cast<unsigned char>(word[0]))) kind = Kind::Constant;
    for (std::string_view k : kKeywords) {
      if (word == k) kind = Kind::Keyword;
    }
    Push(kind, word);
    pos = end;
  }

  static int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // The token text is the decoded value. On an unterminated string the line is reset to the one
  // where the string began, so the message points at the opening quote.
  bool String(char quote) {
    const int startLine = line;
    std::string value;
    size_t p = pos + 1;
    for (;;) {
      if (p >= src.size()) {
        line = startLine;
        return Fail("an unterminated string");
      }
      char c = src[p];
      if (c == quote) break;
      if (c == '\n') ++line;
      if (quote == '"' && c == '#' && p + 1 < src.size() &&
          (src[p + 1] == '{' || src[p + 1] == '@' || src[p + 1] == '$')) {
        return Fail("string interpolation");
      }
      if (c != '\\') {
        value += c;
        ++p;
        continue;
      }
      if (p + 1 >= src.size()) {
        line = startLine;
        return Fail("an unterminated string");
      }
      char e = src[p + 1];
      p += 2;
      if (quote == '\'') {
        if (e != '\\' && e != '\'') value += '\\';
        value += e;
        continue;
      }
      switch (e) {
        case 'n':
          value += '\n';
          break;
        case 't':
          value += '\t';
          break;
        case 'r':
          value += '\r';
          break;
        case 's':
          value += ' ';
          break;
        case 'a':
          value += '\a';
          break;
        case 'b':
          value += '\b';
          break;
        case 'e':
          value += '\x1b';
          break;
        case 'f':
          value += '\f';
          break;
        case 'v':
          value += '\v';
          break;
        case '\n':
          ++line;
          break;
        // \x takes one or two hex digits and fails when none follows.
        case 'x': {
          int v = 0, n = 0;
          while (n < 2 && p < src.size() && HexValue(src[p]) >= 0) v = v * 16 + HexValue(src[p++]), ++n;
          if (n == 0) return Fail("an invalid \\x escape");
          value += static_cast<char>(v);
          break;
        }
        case 'u':
        case 'c':
        case 'C':
        case 'M':
          return Fail("the string escape \\" + std::string(1, e));
        default:
          // An octal escape takes up to three digits, masked to one byte: "\101" gives 1*64+0*8+1
          // = 65. Any other unknown escape, such as \", gives the character itself.
          if (e >= '0' && e <= '7') {
            int v = e - '0', n = 1;
            while (n < 3 && p < src.size() && src[p] >= '0' && src[p] <= '7')
              v = v * 8 + (src[p++] - '0'), ++n;
            value += static_cast<char>(v & 0xFF);
          } else {
            value += e;
          }
      }
    }
    Push(Kind::String, value);
    pos = p + 1;
    return true;
  }

  std::string_view src;
  std::vector<RubyToken>& out;
  std::string& err;
  size_t pos = 0;
  int line = 1;
  int depth = 0;
  bool space = false;
};

}  // namespace

// Both outputs are cleared first. A failed call leaves the tokens read up to the error.
bool TokenizeRuby(std::string_view source, std::vector<RubyToken>& tokens, std::string& error) {
  tokens.clear();
  error.clear();
  return Lexer(source, tokens, error).Run();
}

}  // namespace quadrata
