#pragma once

#include <cstdint>
#include <vector>

#include "grammar/grammar_tables.h"

namespace quadrata {

// Dense lookups built once from a grammar's constant tables: the tokenizer's next state for every
// byte and the parser's action for every state and symbol, so that neither scans lists per step.
class CompiledGrammar {
 public:
  struct Action {
    ActionKind kind;
    int target;
  };

  explicit CompiledGrammar(const GrammarTables& tables);

  // False when the tables do not hold together (an index out of range, a symbol with two actions in
  // one state, no end-of-file or error symbol); the parser then refuses every input.
  bool Valid() const { return valid_; }
  const GrammarTables& Tables() const { return tables_; }

  int NextDfaState(int state, unsigned char byte) const {
    return dfaNext_[static_cast<std::size_t>(state) * 256 + byte];
  }
  int AcceptSymbol(int dfaState) const {
    return tables_.dfaStates[static_cast<std::size_t>(dfaState)].acceptSymbol;
  }
  // Whether `lalrState` has an action for `symbol`, and which.
  bool Lookup(int lalrState, int symbol, Action& action) const {
    std::uint32_t slot =
        actions_[static_cast<std::size_t>(lalrState) * symbolCount_ + static_cast<std::size_t>(symbol)];
    if (slot == 0) return false;
    action.kind = static_cast<ActionKind>(slot >> 16);
    action.target = static_cast<int>(slot & 0xFFFF);
    return true;
  }

  SymbolKind Kind(int symbol) const { return tables_.symbols[static_cast<std::size_t>(symbol)].kind; }
  int EndOfFileSymbol() const { return endOfFile_; }
  int ErrorSymbol() const { return error_; }

 private:
  bool Build();

  const GrammarTables& tables_;
  bool valid_ = false;
  std::size_t symbolCount_ = 0;
  int endOfFile_ = -1;
  int error_ = -1;
  std::vector<std::int16_t> dfaNext_;   // [state * 256 + byte], -1 none
  std::vector<std::uint32_t> actions_;  // [state * symbols + symbol]: kind << 16 | target, 0 none
};

}  // namespace quadrata
