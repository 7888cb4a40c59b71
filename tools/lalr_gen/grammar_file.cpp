/*
 * Parses a line-oriented grammar text into a Grammar of symbols and rules. ParseGrammar reads each
 * line with a LineReader: settings, the start name and symbol declarations, with byte definitions
 * for tokens, are handled at once, while rule lines are kept as PendingRule entries and resolved
 * in a second pass once every symbol is known. Checks over the whole grammar follow: the start
 * symbol, exactly one eof and one error symbol, and a rule for each nonterminal. Case-insensitive
 * grammars then get both cases of each letter in every token byte set, and any error stops the
 * parse as origin:line: message.
 */
#include "grammar_file.h"

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace quadrata::lalrgen {

namespace {

const std::map<std::string, SymbolKind>& KindWords() {
  // Maps each declaration keyword to its symbol kind; the static map is built on first use and
  // shared.
  static const std::map<std::string, SymbolKind> words = {
      {"eof", SymbolKind::kEndOfFile},           {"error", SymbolKind::kError},
      {"whitespace", SymbolKind::kWhitespace},   {"terminal", SymbolKind::kTerminal},
      {"nonterminal", SymbolKind::kNonterminal}, {"comment-start", SymbolKind::kCommentStart},
      {"comment-end", SymbolKind::kCommentEnd},  {"comment-line", SymbolKind::kCommentLine},
  };
  return words;
}

// Reads one line's worth of words, symbols and definition pieces.
class LineReader {
 public:
  // Keeps a reference to the line, which must outlive the reader; ParseGrammar's line and each
  // stored rule text do.
  explicit LineReader(const std::string& line) : line_(line) {}

  void SkipBlanks() {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
  }
  // AtEnd, and so Peek, skip blanks as a side effect, moving the position.
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= line_.size();
  }
  char Peek() { return AtEnd() ? '\0' : line_[pos_]; }
  std::size_t Position() const { return pos_; }

  std::string Word() {
    SkipBlanks();
    std::size_t begin = pos_;
    while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t') ++pos_;
    return line_.substr(begin, pos_ - begin);
  }

  // A symbol reference; `nonterminal` tells which bracket form was used.
  bool SymbolName(std::string& name, bool& nonterminal) {
    // '<name>' is a nonterminal and a quoted 'name' a terminal; a bare word is a terminal too, but
    // "=" and "::=" are refused so a missing name does not swallow the separator. Empty or
    // unclosed brackets fail.
    SkipBlanks();
    if (pos_ >= line_.size()) return false;
    char open = line_[pos_];
    if (open == '<' || open == '\'') {
      char close = open == '<' ? '>' : '\'';
      std::size_t end = line_.find(close, pos_ + 1);
      if (end == std::string::npos || end == pos_ + 1) return false;
      name = line_.substr(pos_ + 1, end - pos_ - 1);
      nonterminal = open == '<';
      pos_ = end + 1;
      return true;
    }
    name = Word();
    nonterminal = false;
    return !name.empty() && name != "=" && name != "::=";
  }

  bool Expect(const std::string& word) { return Word() == word; }

  // One definition piece: "literal" (many items) or {set} with an optional repeat mark.
  bool DefinitionPiece(std::vector<CharItem>& items, std::string& error) {
    // Callers check AtEnd first, so pos_ points at a non-blank character here. A literal adds one
    // single-byte item per character, without repeat marks: "if" gives two items.
    SkipBlanks();
    char open = line_[pos_];
    if (open == '"') {
      std::size_t end = line_.find('"', pos_ + 1);
      if (end == std::string::npos || end == pos_ + 1) {
        error = "unterminated or empty literal";
        return false;
      }
      for (std::size_t i = pos_ + 1; i < end; ++i) {
        CharItem item;
        item.bytes.set(static_cast<unsigned char>(line_[i]));
        items.push_back(item);
      }
      pos_ = end + 1;
      return true;
    }
    if (open != '{') {
      error = "expected \"literal\" or {set}";
      return false;
    }
    std::size_t end = line_.find('}', pos_ + 1);
    if (end == std::string::npos) {
      error = "unterminated set";
      return false;
    }
    CharItem item;
    // Set elements are separated by whitespace inside the braces; each is a byte or a range and
    // all of them add to one item.
    std::istringstream elements(line_.substr(pos_ + 1, end - pos_ - 1));
    std::string element;
    while (elements >> element) {
      int first = 0;
      int last = 0;
      if (!SetElement(element, first, last)) {
        error = "bad set element '" + element + "'";
        return false;
      }
      for (int b = first; b <= last; ++b) item.bytes.set(static_cast<std::size_t>(b));
    }
    if (item.bytes.none()) {
      error = "empty set";
      return false;
    }
    pos_ = end + 1;
    // The repeat mark must follow the closing brace directly; in "{a-z} *" the '*' is read as the
    // next piece and fails.
    if (pos_ < line_.size() && (line_[pos_] == '?' || line_[pos_] == '+' || line_[pos_] == '*'))
      item.repeat = line_[pos_++];
    items.push_back(item);
    return true;
  }

 private:
  static bool Byte(const std::string& text, int& value) {
    // A one-character element is its own byte, whatever it is, so '-' alone is valid; otherwise
    // only the four-character form 0xHH with two hex digits is accepted, as in 0x41.
    if (text.size() == 1) {
      value = static_cast<unsigned char>(text[0]);
      return true;
    }
    if (text.size() == 4 && text[0] == '0' && text[1] == 'x' && std::isxdigit(text[2]) &&
        std::isxdigit(text[3])) {
      value = std::stoi(text.substr(2), nullptr, 16);
      return true;
    }
    return false;
  }

  static bool SetElement(const std::string& element, int& first, int& last) {
    if (Byte(element, first)) {
      last = first;
      return true;
    }
    // The dash is searched from index 1 so a leading '-' counts as a byte: "--/" is '-' to '/'.
    // "0x30-0x39" splits into two hex bytes; a descending range fails.
    std::size_t dash = element.find('-', 1);
    if (dash == std::string::npos) return false;
    return Byte(element.substr(0, dash), first) && Byte(element.substr(dash + 1), last) && first <= last;
  }

  const std::string& line_;
  std::size_t pos_ = 0;
};

// A rule line kept for the second pass: its line number for errors, its name and the text after
// the name.
struct PendingRule {
  int line;
  std::string name;
  std::string text;
};

// Rule names become identifiers in generated code.
bool IsRuleName(const std::string& word) {
  // A name must start with a letter and hold only letters, digits and underscores: "Expr_2"
  // passes, "2x" and "a-b" fail.
  if (word.empty() || std::isalpha(static_cast<unsigned char>(word[0])) == 0) return false;
  for (char c : word)
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') return false;
  return true;
}

}  // namespace

// The kinds that must carry a byte definition; eof, error and nonterminals may not take one.
bool IsTokenKind(SymbolKind kind) {
  return kind == SymbolKind::kTerminal || kind == SymbolKind::kWhitespace ||
         kind == SymbolKind::kCommentStart || kind == SymbolKind::kCommentEnd ||
         kind == SymbolKind::kCommentLine;
}

bool ReadGrammar(const std::string& path, Grammar& grammar, std::string& error) {
  // Binary mode passes the bytes through as they are; ParseGrammar strips a trailing carriage
  // return from each line itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseGrammar(text.str(), path, grammar, error);
}

bool ParseGrammar(const std::string& text, const std::string& origin, Grammar& grammar, std::string& error) {
  // The output is reset first, so after a failure it holds what was parsed so far rather than the
  // caller's previous grammar.
  grammar = Grammar();
  // Keyed by name and bracket form, so <x> and 'x' are separate symbols.
  std::map<std::pair<std::string, bool>, int> index;  // (name, is nonterminal) -> symbol
  std::vector<PendingRule> rules;
  std::set<std::string> ruleNames;
  std::string startName;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  // lineNumber is set again for each rule in the second pass and to 0 for the checks over the
  // whole grammar.
  auto fail = [&](const std::string& message) {
    error = origin + ":" + std::to_string(lineNumber) + ": " + message;
    return false;
  };
  while (std::getline(lines, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    LineReader reader(line);
    // Blank lines and lines whose first non-blank is '#' are skipped; a '#' later in a line is not
    // a comment.
    if (reader.AtEnd() || reader.Peek() == '#') continue;
    std::string keyword = reader.Word();
    if (keyword == "case-sensitive") {
      std::string value = reader.Word();
      if (value != "yes" && value != "no") return fail("case-sensitive takes yes or no");
      grammar.caseSensitive = value == "yes";
    } else if (keyword == "start") {
      bool nonterminal = false;
      // The start symbol is only named here and looked up after all lines, so it may be declared
      // further down.
      if (!reader.SymbolName(startName, nonterminal) || !nonterminal)
        return fail("start needs a <nonterminal>");
    } else if (keyword == "rule") {
      std::string name = reader.Word();
      if (!IsRuleName(name)) return fail("a rule needs a name before its head: rule Name <head> ::= ...");
      if (!ruleNames.insert(name).second) return fail("rule name used twice: " + name);
      reader.SkipBlanks();
      // Only the text after the rule's name is stored; its symbols are resolved after every
      // declaration is read, so rules may use symbols declared below them.
      rules.push_back({lineNumber, name, line.substr(reader.Position())});
    } else if (KindWords().count(keyword) != 0) {
      Symbol symbol;
      symbol.kind = KindWords().at(keyword);
      bool nonterminal = false;
      if (!reader.SymbolName(symbol.name, nonterminal)) return fail("symbol name expected");
      if (nonterminal != (symbol.kind == SymbolKind::kNonterminal))
        return fail("nonterminals, and only they, are written <name>");
      // Anything after the name must be '=' followed by one or more pieces, read until the line
      // ends.
      if (!reader.AtEnd()) {
        if (!IsTokenKind(symbol.kind)) return fail("only tokens take a definition");
        if (!reader.Expect("=")) return fail("'=' expected before the definition");
        while (!reader.AtEnd()) {
          std::string message;
          if (!reader.DefinitionPiece(symbol.definition, message)) return fail(message);
        }
      }
      if (IsTokenKind(symbol.kind) && symbol.definition.empty()) return fail("a token needs a definition");
      auto key = std::make_pair(symbol.name, nonterminal);
      // The same name may appear once as a nonterminal and once in another kind, but not twice in
      // kinds written without brackets.
      if (index.count(key) != 0) return fail("symbol declared twice: " + symbol.name);
      index[key] = static_cast<int>(grammar.symbols.size());
      grammar.symbols.push_back(symbol);
    } else {
      return fail("unknown keyword '" + keyword + "'");
    }
  }
  for (const PendingRule& pending : rules) {
    lineNumber = pending.line;
    LineReader reader(pending.text);
    Rule rule;
    rule.name = pending.name;
    rule.text = pending.text;
    std::string name;
    bool nonterminal = false;
    if (!reader.SymbolName(name, nonterminal) || !nonterminal) return fail("rule head must be <nonterminal>");
    auto head = index.find({name, true});
    if (head == index.end()) return fail("undeclared nonterminal <" + name + ">");
    rule.head = head->second;
    if (!reader.Expect("::=")) return fail("'::=' expected");
    while (!reader.AtEnd()) {
      if (!reader.SymbolName(name, nonterminal)) return fail("symbol expected");
      auto found = index.find({name, nonterminal});
      if (found == index.end()) return fail("undeclared symbol " + name);
      SymbolKind kind = grammar.symbols[static_cast<std::size_t>(found->second)].kind;
      // Whitespace, comment markers, eof and error may be declared but not used in a rule body.
      if (kind != SymbolKind::kNonterminal && kind != SymbolKind::kTerminal)
        return fail("only terminals and nonterminals may appear in a rule: " + name);
      rule.symbols.push_back(found->second);
    }
    grammar.rules.push_back(rule);
  }
  lineNumber = 0;
  auto start = index.find({startName, true});
  if (start == index.end()) return fail("the start symbol is missing or undeclared");
  grammar.start = start->second;
  int eofCount = 0;
  int errorCount = 0;
  for (const Symbol& symbol : grammar.symbols) {
    eofCount += symbol.kind == SymbolKind::kEndOfFile;
    errorCount += symbol.kind == SymbolKind::kError;
  }
  // Counted over all symbols, so a grammar with none or with two of either fails here.
  if (eofCount != 1 || errorCount != 1) return fail("exactly one eof and one error symbol are needed");
  for (std::size_t s = 0; s < grammar.symbols.size(); ++s) {
    if (grammar.symbols[s].kind != SymbolKind::kNonterminal) continue;
    bool hasRule = false;
    for (const Rule& rule : grammar.rules) hasRule = hasRule || rule.head == static_cast<int>(s);
    if (!hasRule) return fail("nonterminal <" + grammar.symbols[s].name + "> has no rule");
  }
  // Case folding: a letter in either case puts both in the set, so {a-c} also takes A-C and a
  // literal "If" matches IF, if and iF; only the ASCII letters fold.
  if (!grammar.caseSensitive) {
    for (Symbol& symbol : grammar.symbols) {
      for (CharItem& item : symbol.definition) {
        for (int c = 'A'; c <= 'Z'; ++c) {
          if (item.bytes.test(static_cast<std::size_t>(c)) ||
              item.bytes.test(static_cast<std::size_t>(c + 32))) {
            item.bytes.set(static_cast<std::size_t>(c));
            item.bytes.set(static_cast<std::size_t>(c + 32));
          }
        }
      }
    }
  }
  return true;
}

}  // namespace quadrata::lalrgen
