#pragma once

#include <string>
#include <vector>

#include "grammar_file.h"

namespace quadrata::lalrgen {

struct LalrAction {
  int symbol = 0;
  ActionKind kind = ActionKind::kShift;
  int target = 0;  // state for shift and goto, rule for reduce, 0 for accept
};

// A parser state's actions, ordered by symbol index.
struct LalrState {
  std::vector<LalrAction> actions;
};

// Builds the LALR(1) tables: the canonical LR(0) collection of the grammar augmented with
// S' ::= <start>, numbered breadth-first from state 0 following symbols in index order, with
// lookaheads propagated through it to a fixed point. Fails on a conflict and says where.
bool BuildLalr(const Grammar& grammar, std::vector<LalrState>& states, std::string& error);

}  // namespace quadrata::lalrgen
