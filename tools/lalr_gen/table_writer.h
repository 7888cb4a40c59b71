#pragma once

#include <string>
#include <vector>

#include "dfa_builder.h"
#include "grammar_file.h"
#include "lalr_builder.h"

namespace quadrata::lalrgen {

// What the written files are called and what they declare.
struct TableNames {
  std::string grammarName;  // shown in the banner, e.g. "regex.grammar"
  std::string header;       // as the source includes it; declares the tables object and the rule enum
  std::string object;       // the `const GrammarTables` defined
  std::string ruleEnum;     // the enum class naming the rules
};

// The C++ source defining the constant grammar tables (types from grammar/grammar_tables.h).
std::string WriteTables(const Grammar& grammar, const std::vector<DfaState>& dfa,
                        const std::vector<LalrState>& lalr, const TableNames& names);

// The header of those tables: the object's declaration and an enum class whose enumerator k<Name>
// holds the index of the rule the grammar calls Name, so code that acts on rules survives a
// reordering of the grammar.
std::string WriteTablesHeader(const Grammar& grammar, const TableNames& names);

}  // namespace quadrata::lalrgen
