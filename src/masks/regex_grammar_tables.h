#pragma once

#include "grammar/grammar_tables.h"

namespace quadrata {

// The grammar of validation patterns (generated from tools/lalr_gen/regex.grammar). Its rule
// indices select the mask translation's actions.
extern const GrammarTables kRegexGrammarTables;

}  // namespace quadrata
