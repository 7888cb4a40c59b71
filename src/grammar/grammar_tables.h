#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quadrata {

// How the parse engine treats a symbol.
enum class SymbolKind : std::uint8_t {
  kNonterminal = 0,
  kTerminal = 1,
  kWhitespace = 2,
  kEndOfFile = 3,
  kCommentStart = 4,
  kCommentEnd = 5,
  kCommentLine = 6,
  kError = 7,
};

enum class ActionKind : std::uint8_t { kShift = 1, kReduce = 2, kGoto = 3, kAccept = 4 };

struct GrammarSymbol {
  SymbolKind kind;
  std::string_view name;
};

// A production: its head, right-hand symbols in order, and its text for traces.
struct GrammarRule {
  std::int16_t head;
  std::span<const std::int16_t> symbols;
  std::string_view text;
};

// A tokenizer edge: the bytes in `chars` lead to `target`.
struct DfaEdge {
  std::int16_t target;
  std::string_view chars;
};

// A tokenizer state; `acceptSymbol` is -1 when the state accepts nothing.
struct DfaState {
  std::int16_t acceptSymbol;
  std::span<const DfaEdge> edges;
};

// `target` is a state for shift and goto, a rule for reduce.
struct LalrAction {
  std::int16_t symbol;
  ActionKind kind;
  std::int16_t target;
};

struct LalrState {
  std::span<const LalrAction> actions;
};

// Constant tables of one grammar, as tools/lalr_gen writes them; the parse engine runs on these.
struct GrammarTables {
  bool caseSensitive;
  std::int16_t startSymbol;
  std::int16_t initialDfaState;
  std::int16_t initialLalrState;
  std::span<const GrammarSymbol> symbols;
  std::span<const GrammarRule> rules;
  std::span<const DfaState> dfaStates;
  std::span<const LalrState> lalrStates;
};

}  // namespace quadrata
