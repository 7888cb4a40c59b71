/*
 * Builds one LALR parser from the regex grammar tables on first use and runs each validation
 * pattern through it, with the caller's options for that call.
 */
#include "masks/regex_parser.h"

#include <string_view>

#include "masks/regex_grammar_tables.h"

namespace quadrata {

const LalrParser& RegexParser() {
  // A function-local static is built once, even when first reached from several threads, and is
  // shared by every later call.
  static const LalrParser parser(kRegexGrammarTables);
  return parser;
}

ParseResult ParseRegex(const char* bytes, std::size_t length, bool trimReductions, int traceLevel) {
  if (length == 0) return ParseResult();
  ParseOptions options;
  options.trimReductions = trimReductions;
  options.traceLevel = traceLevel;
  return RegexParser().Parse(std::string_view(bytes, length), options);
}

}  // namespace quadrata
