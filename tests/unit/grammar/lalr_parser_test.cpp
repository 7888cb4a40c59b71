/*
 * Runs LalrParser on hand-built tables for a grammar of lists of "a". The DFA tables drive the
 * tokenizer and the LALR tables drive the parse. The tests check the result status, the source
 * positions of the leaf tokens, a token budget, and that malformed tables are refused. Terminals
 * walks each parse tree to gather leaf positions in input order.
 */
#include "grammar/lalr_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadrata {
namespace {

// A small grammar with what the regex grammar lacks: block comments "/* */" that nest, line
// comments "//", whitespace that includes line ends, and a DFA state ("!") that wrongly accepts a
// nonterminal.
//   0 EOF, 1 Error, 2 Blank, 3 a, 4 "/*", 5 "*/", 6 "//", 7 <list>, 8 <bogus>
//   rule 0: <list> ::= <list> a      rule 1: <list> ::= a
constexpr GrammarSymbol kSymbols[] = {
    {SymbolKind::kEndOfFile, "EOF"},  {SymbolKind::kError, "Error"},      {SymbolKind::kWhitespace, "Blank"},
    {SymbolKind::kTerminal, "a"},     {SymbolKind::kCommentStart, "/*"},  {SymbolKind::kCommentEnd, "*/"},
    {SymbolKind::kCommentLine, "//"}, {SymbolKind::kNonterminal, "list"}, {SymbolKind::kNonterminal, "bogus"},
};
// Both rules share this array: rule 0 uses the first two entries (<list> a) and rule 1 uses the
// last (a).
constexpr std::int16_t kRuleSymbols[] = {7, 3, 3};
constexpr GrammarRule kRules[] = {
    {7, {kRuleSymbols + 0, 2}, "<list> ::= <list> a"},
    {7, {kRuleSymbols + 2, 1}, "<list> ::= a"},
};
// Edges are grouped by source state, each giving a target and its characters with their count.
// State 0 branches on blanks, "a", "/", "*" and "!". State 3, reached by "/", branches again on
// "*" or "/".
constexpr DfaEdge kEdges[] = {
    {1, {" \n\r", 3}}, {2, {"a", 1}}, {3, {"/", 1}}, {4, {"*", 1}}, {7, {"!", 1}},  // from 0
    {1, {" \n\r", 3}},                                                              // from 1
    {5, {"*", 1}},     {6, {"/", 1}},                                               // from 3
    {8, {"/", 1}},                                                                  // from 4
};
constexpr DfaState kDfa[] = {
    {-1, {kEdges + 0, 5}},
    {2, {kEdges + 5, 1}},
    {3, {}},
    {-1, {kEdges + 6, 2}},
    {-1, {kEdges + 8, 1}},
    {4, {}},
    {6, {}},
    {8, {}},
    {5, {}},
};
// State 0 shifts a into state 1 and goes to state 2 on <list>. States 1 and 3 reduce rules 1 and 0
// on EOF or a. State 2 accepts on EOF or shifts another a. State 0 has no EOF action, so empty
// input cannot be accepted.
constexpr LalrAction kActions[] = {
    {3, ActionKind::kShift, 1},  {7, ActionKind::kGoto, 2},    // 0
    {0, ActionKind::kReduce, 1}, {3, ActionKind::kReduce, 1},  // 1
    {0, ActionKind::kAccept, 0}, {3, ActionKind::kShift, 3},   // 2
    {0, ActionKind::kReduce, 0}, {3, ActionKind::kReduce, 0},  // 3
};
constexpr LalrState kLalr[] = {
    {{kActions + 0, 2}}, {{kActions + 2, 2}}, {{kActions + 4, 2}}, {{kActions + 6, 2}}};
constexpr GrammarTables kTables = {true, 7, 0, 0, kSymbols, kRules, kDfa, kLalr};

struct Position {
  int line;
  int column;
  bool operator==(const Position&) const = default;
};

// Depth-first walk with an explicit stack. Children are pushed in reverse, so the leftmost is
// popped first and leaves come out in input order. A token with a negative rule counts as a leaf.
std::vector<Position> Terminals(const ParseResult& result) {
  std::vector<Position> out;
  std::vector<const Token*> pending{result.tree.Root()};
  while (!pending.empty()) {
    const Token* t = pending.back();
    pending.pop_back();
    if (t->rule < 0) out.push_back({t->line, t->column});
    for (auto c = t->children.rbegin(); c != t->children.rend(); ++c) pending.push_back(*c);
  }
  return out;
}

TEST(LalrParser, ResultCodes) {
  LalrParser parser(kTables);
  ASSERT_TRUE(parser.Valid());
  const std::pair<std::string, ParseStatus> cases[] = {
      {"a a", ParseStatus::kAccepted},
      {"a x", ParseStatus::kLexicalError},
      {"a /x", ParseStatus::kLexicalError},  // "/" alone is no token
      {"a ! a", ParseStatus::kTokenizerNonterminal},
      {"", ParseStatus::kSyntaxError},
      {"a */", ParseStatus::kSyntaxError},  // a comment end outside a comment goes to the parser
      {"a /* a", ParseStatus::kUnterminatedComment},
      {"a /* /* */ a", ParseStatus::kUnterminatedComment},
  };
  for (const auto& [input, status] : cases) EXPECT_EQ(status, parser.Parse(input, {}).status) << input;
}

TEST(LalrParser, CommentsAreSkippedAndNest) {
  LalrParser parser(kTables);
  const std::pair<std::string, std::vector<Position>> cases[] = {
      {"a /* a x ! */ a", {{1, 1}, {1, 15}}},   {"a /* /* a */ a */ a", {{1, 1}, {1, 19}}},
      {"a // a x ! \r\na", {{1, 1}, {2, 1}}},   {"a // a\na", {{1, 1}, {2, 1}}},
      {"a // a\ra", {{1, 1}, {2, 1}}},          {"a // a", {{1, 1}}},
      {"a\n/*\r\n*/\r\n\na", {{1, 1}, {5, 1}}},
  };
  for (const auto& [input, positions] : cases) {
    ParseResult result = parser.Parse(input, {});
    ASSERT_EQ(ParseStatus::kAccepted, result.status) << input;
    EXPECT_EQ(positions, Terminals(result)) << input;
  }
}

TEST(LalrParser, TokenBudgetEndsTheParseAsOutOfMemory) {
  LalrParser parser(kTables);
  ParseOptions options;
  // For "a a a" the limit lies above 4 and at most 6: 4 ends the parse, while 6 lets it finish.
  options.maxTokens = 4;
  EXPECT_EQ(ParseStatus::kOutOfMemory, parser.Parse("a a a", options).status);
  options.maxTokens = 6;
  EXPECT_EQ(ParseStatus::kAccepted, parser.Parse("a a a", options).status);
}

TEST(LalrParser, BrokenTablesRefuseEveryInput) {
  // Shift target 9 names no LALR state (there are four), so validation fails, and Parse refuses
  // even input the good tables accept.
  static constexpr LalrAction kBadActions[] = {{3, ActionKind::kShift, 9}, {7, ActionKind::kGoto, 2}};
  static constexpr LalrState kBadLalr[] = {
      {{kBadActions, 2}}, {{kActions + 2, 2}}, {{kActions + 4, 2}}, {{kActions + 6, 2}}};
  static constexpr GrammarTables kBad = {true, 7, 0, 0, kSymbols, kRules, kDfa, kBadLalr};
  LalrParser parser(kBad);
  EXPECT_FALSE(parser.Valid());
  EXPECT_EQ(ParseStatus::kSyntaxError, parser.Parse("a", {}).status);

  // Two edges leave state 0 on the same character for different states, so the DFA is ambiguous
  // and the tables are rejected.
  static constexpr DfaEdge kClash[] = {{1, {"a", 1}}, {2, {"a", 1}}};
  static constexpr DfaState kClashDfa[] = {{-1, {kClash, 2}}, {3, {}}, {3, {}}};
  EXPECT_FALSE(LalrParser({true, 7, 0, 0, kSymbols, kRules, kClashDfa, kLalr}).Valid());
}

}  // namespace
}  // namespace quadrata
