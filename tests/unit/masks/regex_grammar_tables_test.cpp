/*
 * Checks the generated regex grammar tables on their own and against the engines that read them:
 * header counts and symbol layout, that rule names point at the expected productions, how the
 * tokenizer classes every byte and backslash pair, longest-match scanning, and a single accept
 * action. A random-sentence test derives terminal sequences with SentenceMaker and drives them
 * through the bare LALR tables. Some of them are also written out using spellings found by
 * TerminalTexts and parsed by ParseRegex. Symbol and FindAction are linear lookups shared by the
 * tests.
 */
#include "masks/regex_grammar_tables.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "grammar/compiled_grammar.h"
#include "grammar/dfa_tokenizer.h"
#include "masks/regex_parser.h"

namespace quadrata {
namespace {

const GrammarTables& kTables = kRegexGrammarTables;

// Linear search by name. An unknown name records a non-fatal failure and returns -1, so the
// caller's comparison fails as well.
int Symbol(std::string_view name) {
  for (std::size_t s = 0; s < kTables.symbols.size(); ++s)
    if (kTables.symbols[s].name == name) return static_cast<int>(s);
  ADD_FAILURE() << "no symbol " << name;
  return -1;
}

// Scans the state's action list for the lookahead symbol and copies the match into found; returns
// false when the state has none.
bool FindAction(int state, int symbol, LalrAction& found) {
  for (const LalrAction& a : kTables.lalrStates[static_cast<std::size_t>(state)].actions) {
    if (a.symbol == symbol) {
      found = a;
      return true;
    }
  }
  return false;
}

TEST(RegexGrammarTables, HeaderCountsAndSymbols) {
  EXPECT_TRUE(kTables.caseSensitive);
  // The pinned counts catch any table that adds or drops a symbol, rule or state.
  EXPECT_EQ(70u, kTables.symbols.size());
  EXPECT_EQ(77u, kTables.rules.size());
  EXPECT_EQ(51u, kTables.dfaStates.size());
  EXPECT_EQ(93u, kTables.lalrStates.size());
  EXPECT_EQ(0, kTables.initialDfaState);
  EXPECT_EQ(0, kTables.initialLalrState);
  EXPECT_EQ("regex", kTables.symbols[static_cast<std::size_t>(kTables.startSymbol)].name);
  EXPECT_TRUE(CompiledGrammar(kTables).Valid());

  EXPECT_EQ(SymbolKind::kEndOfFile, kTables.symbols[0].kind);
  EXPECT_EQ(SymbolKind::kError, kTables.symbols[1].kind);
  EXPECT_EQ(SymbolKind::kWhitespace, kTables.symbols[2].kind);
  // Symbols are laid out by kind: 0 to 2 are special, 3 to 49 are terminals and 50 to 69 are
  // nonterminals. Later tests rely on the 3 to 49 range.
  for (std::size_t s = 3; s < 50; ++s) EXPECT_EQ(SymbolKind::kTerminal, kTables.symbols[s].kind) << s;
  for (std::size_t s = 50; s < 70; ++s) EXPECT_EQ(SymbolKind::kNonterminal, kTables.symbols[s].kind) << s;
  const std::pair<int, const char*> named[] = {
      {3, "("},      {7, "[]]"},        {10, "[^]]"},  {11, "\\$"},         {18, "\\\\"},  {29, "\\U"},
      {30, "]"},     {31, "Character"}, {36, "ESC_u"}, {37, "kCircumflex"}, {46, "kStar"}, {49, "Number"},
      {50, "bound"}, {60, "nl Opt"},    {65, "regex"}, {69, "term"}};
  for (const auto& [index, name] : named)
    EXPECT_EQ(name, kTables.symbols[static_cast<std::size_t>(index)].name);
}

// The mask translation acts on rules by name; a name given to the wrong production in the grammar
// would send a pattern down another rule's action.
TEST(RegexGrammarTables, RuleNamesNameTheirProductions) {
  struct Expected {
    RegexRule rule;
    const char* head;
    std::vector<const char*> body;
  };
  const Expected rules[] = {
      {RegexRule::kNlOptNewLine, "nl Opt", {"NewLine", "nl Opt"}},
      {RegexRule::kNlOptEmpty, "nl Opt", {}},
      {RegexRule::kReAlternatives, "re", {"expressions", "kPipe", "re"}},
      {RegexRule::kExpressionQuestion, "expression", {"group", "kQuestion"}},
      {RegexRule::kExpressionBound, "expression", {"group", "kLBrace", "bound", "kRBrace"}},
      {RegexRule::kGroupParens, "group", {"(", "re", ")"}},
      {RegexRule::kTermComma, "term", {"kComma"}},
      {RegexRule::kBoundAtLeast, "bound", {"num", "kComma"}},
      {RegexRule::kBoundRange, "bound", {"num", "kComma", "num"}},
      {RegexRule::kNonMetaCharacter, "non-meta", {"Character"}},
      {RegexRule::kNonMetaLetter, "non-meta", {"Letter"}},
      {RegexRule::kMetaQuestion, "meta", {"\\?"}},
      {RegexRule::kMetaBackslash, "meta", {"\\\\"}},
      {RegexRule::kControlEscape, "control", {"ESC_e"}},
      {RegexRule::kControlUpperNext, "control", {"ESC_u"}},
      {RegexRule::kPosSetItems, "pos-set", {"[", "set-items", "]"}},
      {RegexRule::kPosSetBracketFirst, "pos-set", {"[]", "set-items", "]"}},
      {RegexRule::kNegSetBracketFirst, "neg-set", {"[^]", "set-items", "]"}},
      {RegexRule::kNegSetBracketOnly, "neg-set", {"[^]]"}},
      {RegexRule::kSetItemRBrace, "set-item", {"kRBrace"}},
      {RegexRule::kNumAppend, "num", {"num", "digit"}},
      {RegexRule::kDigit, "digit", {"Number"}},
  };
  // Rule enum values index kTables.rules directly. Head and body are compared by symbol name, so a
  // rule at the wrong index fails here.
  for (const Expected& e : rules) {
    auto index = static_cast<std::size_t>(e.rule);
    ASSERT_LT(index, kTables.rules.size());
    const GrammarRule& rule = kTables.rules[index];
    EXPECT_EQ(Symbol(e.head), rule.head) << rule.text;
    ASSERT_EQ(e.body.size(), rule.symbols.size()) << rule.text;
    for (std::size_t i = 0; i < e.body.size(); ++i)
      EXPECT_EQ(Symbol(e.body[i]), rule.symbols[i]) << rule.text;
  }
  EXPECT_EQ("<meta> ::= '\\?'", kTables.rules[static_cast<std::size_t>(RegexRule::kMetaQuestion)].text);
  EXPECT_EQ("<nl Opt> ::=", kTables.rules[static_cast<std::size_t>(RegexRule::kNlOptEmpty)].text);
  // Each rule's text must begin, at position 0, with its own head as "<head> ::=".
  for (const GrammarRule& rule : kTables.rules) {
    std::string head = "<" + std::string(kTables.symbols[static_cast<std::size_t>(rule.head)].name) + "> ::=";
    EXPECT_EQ(0u, rule.text.find(head)) << rule.text;
  }
}

// Which symbol the tokenizer makes of every single byte, and of a backslash before every byte.
TEST(RegexGrammarTables, TokenizerCharacterClasses) {
  CompiledGrammar grammar(kTables);
  // The expected token for each single byte; any byte absent from the map must scan as Error.
  std::map<unsigned char, std::string> single = {
      {'\t', "Whitespace"}, {0x0B, "Whitespace"}, {0x0C, "Whitespace"}, {0xA0, "Whitespace"},
      {'\r', "NewLine"},    {'(', "("},           {')', ")"},           {'[', "["},
      {']', "]"},           {'^', "kCircumflex"}, {',', "kComma"},      {'$', "kDollar"},
      {'{', "kLBrace"},     {'.', "kPeriod"},     {'|', "kPipe"},       {'+', "kPlus"},
      {'?', "kQuestion"},   {'}', "kRBrace"},     {'*', "kStar"},
  };
  for (unsigned char c : std::string(" !\"#%&-/:;<=>@_`~\x7f")) single[c] = "Character";
  // Each upper-case letter and its lower-case partner, 32 codes higher in ASCII, scan as Letter.
  for (int c = 'A'; c <= 'Z'; ++c)
    single[static_cast<unsigned char>(c)] = single[static_cast<unsigned char>(c + 32)] = "Letter";
  for (int c = '0'; c <= '9'; ++c) single[static_cast<unsigned char>(c)] = "Number";
  std::map<unsigned char, std::string> escaped;
  // These backslash pairs have symbols named by their own two-byte text; the five in the next line
  // map to ESC_ symbols instead.
  for (unsigned char c : std::string("$()*.?[\\^{|+aEfLQtU"))
    escaped[c] = std::string("\\") + static_cast<char>(c);
  for (unsigned char c : std::string("elnru")) escaped[c] = std::string("ESC_") + static_cast<char>(c);

  for (int b = 0; b < 256; ++b) {
    auto c = static_cast<unsigned char>(b);
    std::string one(1, static_cast<char>(c));
    // A fresh tokenizer for each input, so every byte is scanned from the initial DFA state.
    ScannedToken token = DfaTokenizer(grammar, one).Next();
    // count guards the lookup, because operator[] would insert an empty entry.
    std::string expected = single.count(c) ? single[c] : "Error";
    EXPECT_EQ(expected, kTables.symbols[static_cast<std::size_t>(token.symbol)].name) << "byte " << b;
    EXPECT_EQ(one, token.text);

    std::string pair = "\\" + one;
    DfaTokenizer pairs(grammar, pair);
    token = pairs.Next();
    if (escaped.count(c)) {
      EXPECT_EQ(escaped[c], kTables.symbols[static_cast<std::size_t>(token.symbol)].name) << "\\ byte " << b;
      EXPECT_EQ(pair, token.text);
    } else {
      // A backslash before any other byte scans alone as a one-byte Error token, leaving the next
      // byte for the following token.
      EXPECT_EQ("Error", kTables.symbols[static_cast<std::size_t>(token.symbol)].name) << "\\ byte " << b;
      EXPECT_EQ("\\", token.text);
    }
  }
}

TEST(RegexGrammarTables, TokenizerTakesTheLongestText) {
  CompiledGrammar grammar(kTables);
  // The tokenizer takes the longest match and restarts after it. "[]]]" splits as "[]]" then "]",
  // and a whitespace run is one token. "\r\n" is one NewLine, while each further "\r" is its own.
  // Number takes one digit at a time.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"[]]]", {"[]]", "]"}},
      {"[]a", {"[]", "a"}},
      {"[^]]x", {"[^]]", "x"}},
      {"[^]x", {"[^]", "x"}},
      {"[^x", {"[^", "x"}},
      {"[[", {"[", "["}},
      {"\t\x0b\xa0\x0c"
       "a",
       {"\t\x0b\xa0\x0c", "a"}},
      {"\r\n\r\r", {"\r\n", "\r", "\r"}},
      {"\\\\\\", {"\\\\", "\\"}},
      {"12", {"1", "2"}},
  };
  for (const auto& [input, expected] : cases) {
    DfaTokenizer tokenizer(grammar, input);
    std::vector<std::string> texts;
    // Reads until symbol 0, end of file.
    for (ScannedToken t = tokenizer.Next(); t.symbol != 0; t = tokenizer.Next()) texts.emplace_back(t.text);
    EXPECT_EQ(expected, texts) << input;
  }
}

TEST(RegexGrammarTables, OnlyTheStartSymbolsGotoAccepts) {
  int accepting = 0;
  for (const LalrState& state : kTables.lalrStates)
    for (const LalrAction& a : state.actions) accepting += a.kind == ActionKind::kAccept && a.symbol == 0;
  EXPECT_EQ(1, accepting);
  LalrAction start;
  // From state 0, the initial state checked above, the goto on the start symbol must lead to the
  // state holding that accept.
  ASSERT_TRUE(FindAction(0, kTables.startSymbol, start));
  LalrAction accept;
  ASSERT_TRUE(FindAction(start.target, 0, accept));
  EXPECT_EQ(ActionKind::kAccept, accept.kind);
}

// Random sentences of the grammar, as terminal sequences, must all be accepted; a small driver of
// the bare tables records where end of file was looked up, and the engine parses their text. The
// states that meet end of file in some sentence must be exactly those with an action for it: none
// strands a valid pattern, and none holds an end-of-file action no sentence can reach.
class SentenceMaker {
 public:
  explicit SentenceMaker(unsigned seed) : random_(seed) {
    // Shortest derivation height of each nonterminal, to steer deep derivations to an end.
    height_.assign(kTables.symbols.size(), 0);
    // Terminals keep height 0; nonterminals start at a large value that means no derivation has
    // been found yet.
    for (std::size_t s = 0; s < kTables.symbols.size(); ++s)
      if (kTables.symbols[s].kind == SymbolKind::kNonterminal) height_[s] = 1 << 20;
    // Repeats until no head improves. A rule's height is one more than its tallest body symbol, so
    // an empty rule or a rule of terminals only gives 1. Heights only fall, so the loop ends.
    for (bool changed = true; changed;) {
      changed = false;
      for (const GrammarRule& rule : kTables.rules) {
        int h = 0;
        for (std::int16_t s : rule.symbols) h = std::max(h, height_[static_cast<std::size_t>(s)]);
        if (h + 1 < height_[static_cast<std::size_t>(rule.head)]) {
          height_[static_cast<std::size_t>(rule.head)] = h + 1;
          changed = true;
        }
      }
    }
    any_.resize(kTables.symbols.size());
    shortest_.resize(kTables.symbols.size());
    // any_ gets every rule of each head; shortest_ gets only those at the head's least height,
    // whose body symbols all have smaller heights.
    for (std::size_t r = 0; r < kTables.rules.size(); ++r) {
      const GrammarRule& rule = kTables.rules[r];
      auto head = static_cast<std::size_t>(rule.head);
      int h = 0;
      for (std::int16_t s : rule.symbols) h = std::max(h, height_[static_cast<std::size_t>(s)]);
      any_[head].push_back(static_cast<int>(r));
      if (h + 1 == height_[head]) shortest_[head].push_back(static_cast<int>(r));
    }
  }

  // Below this depth every rule may be chosen, beyond it only the shortest; deep enough for the
  // longest chain from <regex> to a terminal.
  static constexpr int kFreeDepth = 10;

  // Terminal indices of one random derivation from the start symbol, left to right, with no end of
  // file.
  std::vector<int> Sentence() {
    std::vector<int> out;
    Expand(kTables.startSymbol, 0, out);
    return out;
  }

 private:
  void Expand(int symbol, int depth, std::vector<int>& out) {
    auto s = static_cast<std::size_t>(symbol);
    if (kTables.symbols[s].kind != SymbolKind::kNonterminal) {
      out.push_back(symbol);
      return;
    }
    // Beyond kFreeDepth only shortest rules are chosen. Each of those leads to symbols of strictly
    // smaller height, so the expansion must end.
    const std::vector<int>& choices = depth < kFreeDepth ? any_[s] : shortest_[s];
    const GrammarRule& rule = kTables.rules[static_cast<std::size_t>(choices[random_() % choices.size()])];
    for (std::int16_t child : rule.symbols) Expand(child, depth + 1, out);
  }

  std::mt19937 random_;
  std::vector<int> height_;
  std::vector<std::vector<int>> any_;       // rules of each head
  std::vector<std::vector<int>> shortest_;  // those of least height
};

// Every text each terminal can be written as, up to four bytes, found by walking the DFA.
std::map<int, std::vector<std::string>> TerminalTexts() {
  std::map<int, std::vector<std::string>> texts;
  // Breadth-first search over (state, text so far) from the initial DFA state; each accepting
  // state reached records its text under that symbol.
  std::deque<std::pair<int, std::string>> work{{kTables.initialDfaState, ""}};
  while (!work.empty()) {
    auto [state, text] = work.front();
    work.pop_front();
    const DfaState& d = kTables.dfaStates[static_cast<std::size_t>(state)];
    if (d.acceptSymbol >= 0) texts[d.acceptSymbol].push_back(text);
    // Texts stop growing at four bytes, after the state itself has been recorded.
    if (text.size() == 4) continue;
    // Each character of an edge is a separate step, so the edge's character set is expanded one
    // byte at a time.
    for (const DfaEdge& e : d.edges)
      for (char c : e.chars) work.push_back({e.target, text + c});
  }
  return texts;
}

TEST(RegexGrammarTables, RandomSentencesAreAccepted) {
  SentenceMaker maker(20240601);
  std::map<int, std::vector<std::string>> texts = TerminalTexts();
  // Every terminal from 3 to 49 needs at least one spelling, or the text below could not be
  // written.
  for (int s = 3; s < 50; ++s)
    ASSERT_FALSE(texts[s].empty()) << "no text for " << kTables.symbols[static_cast<std::size_t>(s)].name;
  std::mt19937 random(7);
  std::set<int> eofStates;
  const std::size_t symbols = kTables.symbols.size();
  // A dense table of action pointers indexed by state * symbols + symbol; null means the state has
  // no action for that symbol.
  std::vector<const LalrAction*> actions(kTables.lalrStates.size() * symbols, nullptr);
  for (std::size_t s = 0; s < kTables.lalrStates.size(); ++s)
    for (const LalrAction& a : kTables.lalrStates[s].actions)
      actions[s * symbols + static_cast<std::size_t>(a.symbol)] = &a;
  auto action = [&](int state, int symbol) {
    return actions[static_cast<std::size_t>(state) * symbols + static_cast<std::size_t>(symbol)];
  };
  // Sentences ending in a rarely chosen terminal (an escape at the end of the pattern) come about once
  // in some ten thousand; with this seed the last end-of-file state is met after about 20,000.
  for (int n = 0; n < 32000; ++n) {
    std::vector<int> sentence = maker.Sentence();
    // Appending end of file lets the driver meet it as the last lookahead.
    sentence.push_back(0);

    std::vector<int> stack{kTables.initialLalrState};
    bool accepted = false;
    for (std::size_t i = 0; i < sentence.size() && !accepted;) {
      // Records every state that looks up end of file, including states reached by reductions
      // before the accept.
      if (sentence[i] == 0) eofStates.insert(stack.back());
      const LalrAction* a = action(stack.back(), sentence[i]);
      ASSERT_NE(nullptr, a) << "sentence " << n << " token " << i;
      if (a->kind == ActionKind::kShift) {
        stack.push_back(a->target);
        ++i;
      } else if (a->kind == ActionKind::kAccept) {
        accepted = true;
      } else {
        // Any other action is taken as a reduce: pop one state per body symbol (none for an empty
        // rule), then follow the goto on the rule head from the state now on top.
        const GrammarRule& rule = kTables.rules[static_cast<std::size_t>(a->target)];
        stack.resize(stack.size() - rule.symbols.size());
        const LalrAction* jump = action(stack.back(), rule.head);
        ASSERT_NE(nullptr, jump);
        stack.push_back(jump->target);
      }
    }
    ASSERT_TRUE(accepted);
    // Only the first 3000 sentences are also written as text and parsed by ParseRegex; the rest
    // only drive the tables.
    if (n >= 3000) continue;

    // Whitespace between the tokens keeps neighbours like "[" "^" from reading as one token.
    std::string text;
    // i + 1 skips the appended end-of-file symbol, which has no text.
    for (std::size_t i = 0; i + 1 < sentence.size(); ++i) {
      const std::vector<std::string>& choices = texts[sentence[i]];
      text += choices[random() % choices.size()];
      text += '\t';
    }
    ParseResult parsed = ParseRegex(text.data(), text.size(), false, 0);
    ASSERT_EQ(ParseStatus::kAccepted, parsed.status) << text;
  }
  // The sets are compared whole, so both a state missed by every sentence and an end-of-file
  // action no sentence reaches make the test fail.
  std::set<int> withAction;
  for (std::size_t s = 0; s < kTables.lalrStates.size(); ++s) {
    LalrAction eof;
    if (FindAction(static_cast<int>(s), 0, eof)) withAction.insert(static_cast<int>(s));
  }
  EXPECT_EQ(withAction, eofStates);
}

}  // namespace
}  // namespace quadrata
