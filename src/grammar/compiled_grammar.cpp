/*
 * Checks a grammar's tables and flattens them into two dense arrays: a DFA transition for each
 * state and byte, and an LALR action for each state and symbol packed into one 32-bit word. Build
 * validates every index while filling the arrays and fails on the first inconsistency. The
 * constructor then empties both arrays, and Valid reports the outcome. The tables are held by
 * reference, so they must outlive this object.
 */
#include "grammar/compiled_grammar.h"

namespace quadrata {

CompiledGrammar::CompiledGrammar(const GrammarTables& tables) : tables_(tables) {
  valid_ = Build();
  if (!valid_) {
    dfaNext_.clear();
    actions_.clear();
  }
}

bool CompiledGrammar::Build() {
  const std::size_t symbols = tables_.symbols.size();
  symbolCount_ = symbols;
  const std::size_t rules = tables_.rules.size();
  const std::size_t dfaStates = tables_.dfaStates.size();
  const std::size_t lalrStates = tables_.lalrStates.size();
  auto inRange = [](int value, std::size_t size) {
    return value >= 0 && static_cast<std::size_t>(value) < size;
  };
  if (symbols == 0 || dfaStates == 0 || lalrStates == 0 || symbols > 0xFFFF) return false;
  if (!inRange(tables_.initialDfaState, dfaStates) || !inRange(tables_.initialLalrState, lalrStates) ||
      !inRange(tables_.startSymbol, symbols))
    return false;
  for (std::size_t s = 0; s < symbols; ++s) {
    SymbolKind kind = tables_.symbols[s].kind;
    // The first symbol of each special kind wins, and later ones of the same kind are ignored.
    if (kind == SymbolKind::kEndOfFile && endOfFile_ < 0) endOfFile_ = static_cast<int>(s);
    if (kind == SymbolKind::kError && error_ < 0) error_ = static_cast<int>(s);
  }
  if (endOfFile_ < 0 || error_ < 0) return false;
  for (const GrammarRule& rule : tables_.rules) {
    if (!inRange(rule.head, symbols) || Kind(rule.head) != SymbolKind::kNonterminal) return false;
    for (std::int16_t s : rule.symbols)
      if (!inRange(s, symbols)) return false;
  }

  // Each state gets 256 slots, one for each byte value; -1 means no edge, so NextDfaState returns
  // -1 where the tokenizer has no move.
  dfaNext_.assign(dfaStates * 256, -1);
  for (std::size_t d = 0; d < dfaStates; ++d) {
    const DfaState& state = tables_.dfaStates[d];
    if (state.acceptSymbol != -1 && !inRange(state.acceptSymbol, symbols)) return false;
    for (const DfaEdge& edge : state.edges) {
      if (!inRange(edge.target, dfaStates)) return false;
      for (char c : edge.chars) {
        // Bytes index by their unsigned value, so a char of -1 lands in slot 255 of the row rather
        // than before it.
        std::int16_t& next = dfaNext_[d * 256 + static_cast<unsigned char>(c)];
        if (next != -1) return false;  // two edges for one byte
        next = edge.target;
      }
    }
  }

  actions_.assign(lalrStates * symbols, 0);
  for (std::size_t l = 0; l < lalrStates; ++l) {
    for (const LalrAction& action : tables_.lalrStates[l].actions) {
      if (!inRange(action.symbol, symbols)) return false;
      bool nonterminal = Kind(action.symbol) == SymbolKind::kNonterminal;
      switch (action.kind) {
        case ActionKind::kShift:
          if (nonterminal || !inRange(action.target, lalrStates)) return false;
          break;
        case ActionKind::kGoto:
          if (!nonterminal || !inRange(action.target, lalrStates)) return false;
          break;
        case ActionKind::kReduce:
          if (nonterminal || !inRange(action.target, rules)) return false;
          break;
        case ActionKind::kAccept:
          if (nonterminal) return false;
          break;
        default:
          return false;
      }
      std::uint32_t& slot = actions_[l * symbols + static_cast<std::size_t>(action.symbol)];
      if (slot != 0) return false;
      // The kind goes in the high 16 bits and the target in the low 16; for example kind 2 with
      // target 7 gives 2 << 16 | 7 = 131079, which Lookup splits back into 2 and 7.
      slot = static_cast<std::uint32_t>(action.kind) << 16 | static_cast<std::uint16_t>(action.target);
    }
  }
  return true;
}

}  // namespace quadrata
