/*
 * Tests the regex grammar's parser and tokenizer from outside. It covers the status, line and
 * column that ParseRegex reports, the token budget, the tree's shape checked against
 * kRegexGrammarTables, trimming, line counting across CR, CRLF and LF, the trace stream, very deep
 * nesting, and moving a TokenTree. Parse wraps ParseRegex for std::string input. Leaves flattens a
 * tree into comparable terminal records with an explicit stack, so the deep-tree tests never
 * recurse.
 */
#include "masks/regex_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "grammar/dfa_tokenizer.h"
#include "masks/regex_grammar_tables.h"

namespace quadrata {
namespace {

// Symbol indices of the regex grammar tables that the expectations compare with; if the tables are
// renumbered, these must change with them.
constexpr int kLetter = 47;
constexpr int kNewLine = 48;
constexpr int kRe = 64;
constexpr int kRegex = 65;
constexpr int kNlOpt = 60;

// Token::rule is an int, with negative values on terminals (see Leaves), so the enum is cast
// before it is compared.
int Rule(RegexRule rule) { return static_cast<int>(rule); }

// Passes pointer and length rather than a C string, so embedded bytes reach the parser; the last
// argument is 0 in every call here.
ParseResult Parse(const std::string& text, bool trim = false) {
  return ParseRegex(text.data(), text.size(), trim, 0);
}

// A terminal's symbol, text and position; the defaulted == compares all four, so one vector
// comparison checks text and position together.
struct Leaf {
  int symbol;
  std::string text;
  int line;
  int column;
  bool operator==(const Leaf&) const = default;
};

// Lets gtest print a Leaf when a vector comparison fails.
std::ostream& operator<<(std::ostream& out, const Leaf& l) {
  return out << l.symbol << " '" << l.text << "' " << l.line << ":" << l.column;
}

// The terminals of a tree, left to right, without recursion (trees here may be very deep).
std::vector<Leaf> Leaves(const Token* root) {
  std::vector<Leaf> leaves;
  std::vector<const Token*> pending{root};
  while (!pending.empty()) {
    const Token* t = pending.back();
    pending.pop_back();
    // Only tokens with a negative rule become leaves; rule nodes are walked through.
    if (t->rule < 0) leaves.push_back({t->symbol, t->text, t->line, t->column});
    // Children are pushed in reverse so the leftmost is popped first, which keeps the leaves in
    // source order.
    for (auto child = t->children.rbegin(); child != t->children.rend(); ++child) pending.push_back(*child);
  }
  return leaves;
}

// The position is where scanning or parsing stopped: the offending byte for a lexical error, the
// breaking token or the end of input for a syntax error, and the end for acceptance; for example,
// "(a" fails at 1:3, just past the 'a'.
TEST(ParseRegex, ResultCodesOfTheRegexGrammar) {
  struct Case {
    std::string input;
    ParseStatus status;
    int line;
    int column;
  };
  const Case cases[] = {
      {"a", ParseStatus::kAccepted, 1, 2},           {"\\d", ParseStatus::kLexicalError, 1, 1},
      {"ab'", ParseStatus::kLexicalError, 1, 3},     {"a\xff", ParseStatus::kLexicalError, 1, 2},
      {"a\r\n\n", ParseStatus::kLexicalError, 2, 1}, {"a)", ParseStatus::kSyntaxError, 1, 2},
      {"(a", ParseStatus::kSyntaxError, 1, 3},       {"a\r\nb", ParseStatus::kSyntaxError, 2, 1},
      {"\t", ParseStatus::kSyntaxError, 1, 2},
  };
  for (const Case& c : cases) {
    ParseResult result = Parse(c.input);
    EXPECT_EQ(c.status, result.status) << c.input;
    EXPECT_EQ(c.line, result.line) << c.input;
    EXPECT_EQ(c.column, result.column) << c.input;
    // A tree is handed back exactly when the input is accepted.
    EXPECT_EQ(c.status == ParseStatus::kAccepted, !result.tree.Empty()) << c.input;
  }
}

TEST(ParseRegex, EmptyInputIsAcceptedWithoutATree) {
  ParseResult result = ParseRegex("", 0, false, 0);
  EXPECT_EQ(ParseStatus::kAccepted, result.status);
  EXPECT_TRUE(result.tree.Empty());
  // With length 0 even a null pointer is accepted, with trimming on.
  EXPECT_EQ(ParseStatus::kAccepted, ParseRegex(nullptr, 0, true, 0).status);
}

TEST(ParseRegex, RunningOutOfTokenBudgetIsOutOfMemory) {
  ParseOptions options;
  options.maxTokens = 10;
  // Each letter needs at least a Letter terminal and a <non-meta> node, so ten letters exceed a
  // budget of 10; the failure reports kOutOfMemory and returns no tree.
  ParseResult result = RegexParser().Parse("abcdefghij", options);
  EXPECT_EQ(ParseStatus::kOutOfMemory, result.status);
  EXPECT_TRUE(result.tree.Empty());
  options.maxTokens = 1000;
  EXPECT_EQ(ParseStatus::kAccepted, RegexParser().Parse("abcdefghij", options).status);
}

TEST(ParseRegex, TreeHasOneChildPerRuleSymbolAndDropsWhitespace) {
  // The literal is split so that the hex escape ends at 0b; written as "\x0bb" it would swallow
  // the 'b' as another hex digit.
  ParseResult result = Parse(
      "a\x0b"
      "b\tc");
  ASSERT_EQ(ParseStatus::kAccepted, result.status);
  const Token* root = result.tree.Root();
  EXPECT_EQ(Rule(RegexRule::kRegex), root->rule);
  EXPECT_EQ(kRegex, root->symbol);
  ASSERT_EQ(2u, root->children.size());
  EXPECT_EQ(kNlOpt, root->children[1]->symbol);
  // The trailing <nl Opt> came from its empty rule, so it carries no children.
  EXPECT_EQ(Rule(RegexRule::kNlOptEmpty), root->children[1]->rule);
  EXPECT_TRUE(root->children[1]->children.empty());

  // Checks every rule node of the untrimmed tree against its grammar rule: the node's symbol is
  // the rule's head, and it has one child per rule symbol, in order.
  std::vector<const Token*> pending{root};
  while (!pending.empty()) {
    const Token* t = pending.back();
    pending.pop_back();
    if (t->rule < 0) continue;
    const GrammarRule& rule = kRegexGrammarTables.rules[static_cast<std::size_t>(t->rule)];
    EXPECT_EQ(rule.head, t->symbol);
    ASSERT_EQ(rule.symbols.size(), t->children.size()) << rule.text;
    for (std::size_t i = 0; i < rule.symbols.size(); ++i) {
      EXPECT_EQ(rule.symbols[i], t->children[i]->symbol) << rule.text;
      pending.push_back(t->children[i]);
    }
  }
  // The dropped VT and tab still take up columns, so b sits at column 3 and c at column 5.
  std::vector<Leaf> expected = {{kLetter, "a", 1, 1}, {kLetter, "b", 1, 3}, {kLetter, "c", 1, 5}};
  EXPECT_EQ(expected, Leaves(root));
}

TEST(ParseRegex, TrimmingRelabelsSingleNonterminalReductions) {
  ParseResult full = Parse("ab");
  ParseResult trimmed = Parse("ab", true);
  ASSERT_EQ(ParseStatus::kAccepted, trimmed.status);
  // Trimming must save nodes: a single-nonterminal reduction reuses its child instead of adding a
  // parent.
  EXPECT_LT(trimmed.tree.TokenCount(), full.tree.TokenCount());
  // <re> ::= <expressions> adds no node: the <expressions> node now stands as <re>.
  const Token* re = trimmed.tree.Root()->children[0];
  EXPECT_EQ(kRe, re->symbol);
  EXPECT_EQ(Rule(RegexRule::kExpressionsAppend), re->rule);
  // A rule over a terminal still makes its node: <non-meta> ::= Letter.
  const Token* second = re->children[1];
  EXPECT_EQ(Rule(RegexRule::kNonMetaLetter), second->rule);
  ASSERT_EQ(1u, second->children.size());
  EXPECT_EQ("b", second->children[0]->text);
  // Trimming touches only inner nodes; the terminals and their positions are unchanged.
  EXPECT_EQ(Leaves(full.tree.Root()), Leaves(trimmed.tree.Root()));
}

TEST(ParseRegex, LinesAndColumnsAcrossLineEnds) {
  ParseResult result = Parse("ab\r\r\n\r");
  ASSERT_EQ(ParseStatus::kAccepted, result.status);
  std::vector<Leaf> expected = {{kLetter, "a", 1, 1},
                                {kLetter, "b", 1, 2},
                                {kNewLine, "\r", 1, 3},
                                {kNewLine, "\r\n", 2, 1},
                                {kNewLine, "\r", 3, 1}};
  EXPECT_EQ(expected, Leaves(result.tree.Root()));
}

TEST(RegexTokenizer, LinesAndColumnsAcrossCrLfAndCrLf) {
  // A lone LF is no token of this grammar, but it still ends a line.
  CompiledGrammar grammar(kRegexGrammarTables);
  ASSERT_TRUE(grammar.Valid());
  std::string input = "a\nb\r\nc\rd\n\re";
  DfaTokenizer tokenizer(grammar, input);
  std::vector<Leaf> tokens;
  // Reads at most 12 tokens and stops after symbol 0, the empty token at the end of the input.
  for (int i = 0; i < 12; ++i) {
    ScannedToken t = tokenizer.Next();
    tokens.push_back({t.symbol, std::string(t.text), t.line, t.column});
    if (t.symbol == 0) break;
  }
  std::vector<Leaf> expected = {{kLetter, "a", 1, 1},     {1, "\n", 1, 2},      {kLetter, "b", 2, 1},
                                {kNewLine, "\r\n", 2, 2}, {kLetter, "c", 3, 1}, {kNewLine, "\r", 3, 2},
                                {kLetter, "d", 4, 1},     {1, "\n", 4, 2},      {kNewLine, "\r", 5, 1},
                                {kLetter, "e", 6, 1},     {0, "", 6, 2}};
  EXPECT_EQ(expected, tokens);
}

TEST(ParseRegex, TraceWritesEveryStepOnlyWhenAsked) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(nullptr, out);
  ParseOptions options;
  options.traceStream = out;
  ASSERT_EQ(ParseStatus::kAccepted, RegexParser().Parse("a", options).status);
  // With a stream set but traceLevel left at its default, nothing is written.
  EXPECT_EQ(0L, std::ftell(out));
  options.traceLevel = 1;
  ASSERT_EQ(ParseStatus::kAccepted, RegexParser().Parse("a", options).status);
  // The file position after the second parse is the trace's length; it is read back whole after a
  // rewind.
  std::string trace(static_cast<std::size_t>(std::ftell(out)), '\0');
  std::rewind(out);
  ASSERT_EQ(trace.size(), std::fread(trace.data(), 1, trace.size(), out));
  std::fclose(out);
  // A reduction shows the rule's index and its text.
  auto reduce = [](RegexRule rule, const std::string& text) {
    return "reduce " + std::to_string(Rule(rule)) + " " + text + "\n";
  };
  // Only substrings are sought, because the state numbers after "-> state " depend on the tables.
  for (const std::string& line :
       {std::string("token Letter 'a' at 1:1\n"), std::string("shift Letter -> state "),
        reduce(RegexRule::kNonMetaLetter, "<non-meta> ::= Letter"), std::string("goto non-meta -> state "),
        std::string("token EOF '' at 1:2\n"), reduce(RegexRule::kNlOptEmpty, "<nl Opt> ::="),
        reduce(RegexRule::kRegex, "<regex> ::= <re> <nl Opt>"), std::string("accept\n")})
    EXPECT_NE(std::string::npos, trace.find(line)) << line << " in\n" << trace;
}

TEST(ParseRegex, DeepNestingParsesAndFreesWithoutRecursion) {
  const std::size_t depth = 100000;
  std::string input = std::string(depth, '(') + "a" + std::string(depth, ')');
  ParseResult result = Parse(input);
  ASSERT_EQ(ParseStatus::kAccepted, result.status);
  // Each nesting level adds several nodes, so more than five tokens per level shows that the whole
  // depth was built.
  EXPECT_GT(result.tree.TokenCount(), 5 * depth);
  // FreeTokenTree empties the tree and resets its count, without recursing down the 100000 levels.
  FreeTokenTree(result.tree);
  EXPECT_TRUE(result.tree.Empty());
  EXPECT_EQ(0u, result.tree.TokenCount());

  ParseResult trimmed = Parse(input, true);
  EXPECT_EQ(ParseStatus::kAccepted, trimmed.status);
  // Unclosed groups end in a syntax error rather than exhausting anything.
  ParseResult unbalanced = Parse(std::string(depth, '('));
  EXPECT_EQ(ParseStatus::kSyntaxError, unbalanced.status);
}

TEST(TokenTree, MovingHandsOverTheTokens) {
  ParseResult result = Parse("abc");
  const Token* root = result.tree.Root();
  TokenTree moved = std::move(result.tree);
  // Moving hands over the same nodes: the root pointer is unchanged, so nothing is copied.
  EXPECT_EQ(root, moved.Root());
  EXPECT_TRUE(result.tree.Empty());  // NOLINT(bugprone-use-after-move): a moved-from tree is empty
  TokenTree assigned;
  assigned = std::move(moved);
  EXPECT_EQ(root, assigned.Root());
  EXPECT_EQ(3u, Leaves(assigned.Root()).size());
}

}  // namespace
}  // namespace quadrata
