#pragma once

#include <cstddef>

#include "grammar/lalr_parser.h"

namespace quadrata {

// The parser for validation patterns, over the regex grammar's tables; built on first use.
const LalrParser& RegexParser();

// Parses a validation pattern. An empty pattern is accepted with no tree. Trace output, when
// traceLevel is above 0, goes to stderr.
ParseResult ParseRegex(const char* bytes, std::size_t length, bool trimReductions, int traceLevel);

}  // namespace quadrata
