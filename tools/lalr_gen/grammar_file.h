#pragma once

#include <bitset>
#include <string>
#include <vector>

#include "grammar/grammar_tables.h"

namespace quadrata::lalrgen {

// Symbol kinds and action kinds are the engine's own, so the tables it reads carry the same codes.
using quadrata::ActionKind;
using quadrata::SymbolKind;

// True for the kinds the tokenizer recognises (terminals, whitespace, comment marks).
bool IsTokenKind(SymbolKind kind);

using ByteSet = std::bitset<256>;

// One step of a token definition: one byte out of a set, taken once ('1'), optionally ('?'),
// one or more times ('+') or any number of times ('*').
struct CharItem {
  ByteSet bytes;
  char repeat = '1';
};

// A symbol in index order; tokens (terminals, whitespace, comment marks) carry their definition.
struct Symbol {
  SymbolKind kind = SymbolKind::kTerminal;
  std::string name;
  std::vector<CharItem> definition;
};

// A production in index order; `text` is the line as the grammar writes it, without the name.
struct Rule {
  std::string name;  // what generated code calls the rule, so that no code depends on its index
  int head = -1;
  std::vector<int> symbols;
  std::string text;
};

// The grammar description: symbols and rules keep the indices of the file.
struct Grammar {
  bool caseSensitive = true;
  int start = -1;
  std::vector<Symbol> symbols;
  std::vector<Rule> rules;
};

// Reads a grammar description. Lines:
//   case-sensitive yes|no
//   start <name>
//   <kind> <symbol> [= <definition>]    kind: eof error whitespace terminal nonterminal
//                                        comment-start comment-end comment-line
//   rule Name <head> ::= <symbol>...
// Symbols are written <name> (nonterminal), 'name' or a bare word (terminal). A definition is a
// sequence of "literal" strings (bytes as written, no escapes) and {sets} with an optional ? + or *;
// set elements are single characters, 0xHH bytes and ranges a-z or 0xHH-0xHH. Lines starting with
// '#' are comments. Every rule has a name of its own: a letter, then letters, digits or '_'. On
// failure returns false with a message naming the line.
bool ReadGrammar(const std::string& path, Grammar& grammar, std::string& error);

// Same as ReadGrammar, from text already in memory; `origin` names it in messages.
bool ParseGrammar(const std::string& text, const std::string& origin, Grammar& grammar, std::string& error);

}  // namespace quadrata::lalrgen
