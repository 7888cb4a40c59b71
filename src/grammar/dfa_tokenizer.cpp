/*
 * Splits the input into tokens by longest match. Next runs the grammar's DFA from the current
 * position and keeps the last accepting state it passed. It emits that symbol with its text, or a
 * one-byte error token when no state accepted. Both Next and SkipLine move forward only through
 * Advance, which keeps the line and column in step with the bytes consumed.
 */
#include "grammar/dfa_tokenizer.h"

namespace quadrata {

DfaTokenizer::DfaTokenizer(const CompiledGrammar& grammar, std::string_view input)
    : grammar_(grammar), input_(input) {}

ScannedToken DfaTokenizer::Next() {
  ScannedToken token;
  token.line = line_;
  token.column = column_;
  if (position_ >= input_.size()) {
    token.symbol = grammar_.EndOfFileSymbol();
    return token;
  }
  int state = grammar_.Tables().initialDfaState;
  int accepted = -1;
  std::size_t acceptedLength = 0;
  // The scan goes on past accepting states until the DFA has no edge, so if states after one byte
  // and after three bytes both accept, acceptedLength ends as 3.
  for (std::size_t i = position_; i < input_.size(); ++i) {
    state = grammar_.NextDfaState(state, static_cast<unsigned char>(input_[i]));
    if (state < 0) break;
    int symbol = grammar_.AcceptSymbol(state);
    if (symbol >= 0) {
      accepted = symbol;
      acceptedLength = i + 1 - position_;
    }
  }
  if (accepted < 0) {
    accepted = grammar_.ErrorSymbol();
    acceptedLength = 1;
  }
  token.symbol = accepted;
  token.text = input_.substr(position_, acceptedLength);
  Advance(acceptedLength);
  return token;
}

void DfaTokenizer::SkipLine() {
  std::size_t end = position_;
  while (end < input_.size() && input_[end] != '\r' && input_[end] != '\n') ++end;
  if (end < input_.size()) {
    ++end;
    // A CR LF pair is dropped as one line end; a lone CR or LF counts as one byte.
    if (input_[end - 1] == '\r' && end < input_.size() && input_[end] == '\n') ++end;
  }
  Advance(end - position_);
}

void DfaTokenizer::Advance(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, ++position_) {
    char c = input_[position_];
    if (c == '\r' || (c == '\n' && !afterCarriageReturn_)) {
      ++line_;
      column_ = 1;
    } else if (c != '\n') {
      ++column_;
    }
    afterCarriageReturn_ = c == '\r';
  }
}

}  // namespace quadrata
