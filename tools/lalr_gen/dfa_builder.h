#pragma once

#include <string>
#include <vector>

#include "grammar_file.h"

namespace quadrata::lalrgen {

// A tokenizer state: the symbol it accepts (-1 none) and its edges, each a target state with the
// bytes that lead there in ascending order. Edges are ordered by their lowest byte.
struct DfaState {
  int accept = -1;
  std::vector<std::pair<int, std::string>> edges;
};

// Builds the minimal DFA that recognises every token of the grammar (Thompson NFA, subset
// construction, then partition refinement), numbered breadth-first from state 0. Fails when two
// tokens accept the same text.
bool BuildDfa(const Grammar& grammar, std::vector<DfaState>& dfa, std::string& error);

}  // namespace quadrata::lalrgen
