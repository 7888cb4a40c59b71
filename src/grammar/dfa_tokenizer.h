#pragma once

#include <cstddef>
#include <string_view>

#include "grammar/compiled_grammar.h"

namespace quadrata {

// A token as the tokenizer cut it from the input; `text` points into the input.
struct ScannedToken {
  int symbol = 0;
  std::string_view text;
  int line = 1;
  int column = 1;
};

// Cuts a byte string into tokens by the grammar's DFA, always taking the longest text that some
// state accepts. A byte no token starts with becomes the error symbol holding that one byte.
class DfaTokenizer {
 public:
  // The grammar must be valid and outlive the tokenizer; so must the input.
  DfaTokenizer(const CompiledGrammar& grammar, std::string_view input);

  // The next token; the end-of-file symbol once the input is used up.
  ScannedToken Next();
  // Drops the rest of the current line, through its CR, LF or CR LF.
  void SkipLine();

 private:
  void Advance(std::size_t count);

  const CompiledGrammar& grammar_;
  std::string_view input_;
  std::size_t position_ = 0;
  int line_ = 1;
  int column_ = 1;
  bool afterCarriageReturn_ = false;  // a LF right after a CR ends no second line
};

}  // namespace quadrata
