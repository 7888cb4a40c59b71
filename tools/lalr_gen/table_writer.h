#pragma once

#include <string>
#include <vector>

#include "dfa_builder.h"
#include "grammar_file.h"
#include "lalr_builder.h"

namespace quadrata::lalrgen {

// What the written source is called and what it includes.
struct TableNames {
  std::string grammarName;  // shown in the banner, e.g. "regex.grammar"
  std::string header;       // included, declares the tables object
  std::string object;       // the `const GrammarTables` defined
};

// The C++ source defining the constant grammar tables (types from grammar/grammar_tables.h).
std::string WriteTables(const Grammar& grammar, const std::vector<DfaState>& dfa,
                        const std::vector<LalrState>& lalr, const TableNames& names);

}  // namespace quadrata::lalrgen
