#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "grammar/compiled_grammar.h"
#include "grammar/token_tree.h"

namespace quadrata {

// Result codes of a parse.
enum class ParseStatus : int {
  kAccepted = 0,
  kLexicalError = 1,          // a byte no token starts with
  kTokenizerNonterminal = 2,  // the tokenizer produced a nonterminal (broken tables)
  kSyntaxError = 3,           // a token the current state has no action for
  kUnterminatedComment = 4,   // end of input inside a block comment
  kOutOfMemory = 5,           // allocation failed, or the token budget ran out
};

// How a parse runs: tree shape, tracing and a bound on its memory.
struct ParseOptions {
  // Reductions by a rule whose one right-hand symbol is a nonterminal relabel that child instead of
  // adding a node.
  bool trimReductions = false;
  // Above 0, every token read and every shift, reduce, goto and accept is written to traceStream
  // (stderr when null), one line each.
  int traceLevel = 0;
  std::FILE* traceStream = nullptr;
  // Most tokens the tree may hold (0: no limit); past it the parse ends as out of memory.
  std::size_t maxTokens = 0;
};

// The outcome of a parse. The tree holds the root only when accepted; line and column tell where
// the parse stopped (the offending token on failure).
struct ParseResult {
  ParseStatus status = ParseStatus::kAccepted;
  TokenTree tree;
  int line = 1;
  int column = 1;
};

// A table-driven LALR(1) parser with a DFA tokenizer, for any grammar given as constant tables.
// Whitespace tokens are dropped; block comments (which may nest) and line comments are skipped
// when the grammar defines their symbols. Parsing keeps its stack on the heap, so input nesting
// depth is bounded by memory only.
class LalrParser {
 public:
  explicit LalrParser(const GrammarTables& tables);

  bool Valid() const { return grammar_.Valid(); }
  const CompiledGrammar& Grammar() const { return grammar_; }

  ParseResult Parse(std::string_view input, const ParseOptions& options) const;

 private:
  ParseStatus Run(std::string_view input, const ParseOptions& options, ParseResult& result) const;

  CompiledGrammar grammar_;
};

}  // namespace quadrata
