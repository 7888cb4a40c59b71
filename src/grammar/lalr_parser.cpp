/*
 * Parses by pairing the DFA tokenizer with an LALR(1) table walk. Parse wraps Run, turning an
 * allocation failure into out-of-memory and clearing the tree on any result but accepted. Run
 * reads one token at a time, drops whitespace and comments, then reduces on its stack until that
 * token is shifted or the parse ends. Each stack entry pairs an LALR state with the node built for
 * it, so a reduction takes its children straight from the stack top. Tracer writes one line per
 * step, and only when tracing is on.
 */
#include "grammar/lalr_parser.h"

#include <new>
#include <string>
#include <vector>

#include "grammar/dfa_tokenizer.h"

namespace quadrata {

namespace {

// One parse-stack slot: the state reached and the node shifted or built there. The initial bottom
// entry has no token.
struct StackEntry {
  int state;
  Token* token;
};

class Tracer {
 public:
  // A null stream means tracing is off, so every trace method returns at once. A traceLevel above
  // 0 with no stream falls back to stderr.
  Tracer(const ParseOptions& options, const GrammarTables& tables)
      : out_(options.traceLevel > 0 ? (options.traceStream ? options.traceStream : stderr) : nullptr),
        tables_(tables) {}

  bool On() const { return out_ != nullptr; }
  std::string_view Name(int symbol) const { return tables_.symbols[static_cast<std::size_t>(symbol)].name; }

  void Read(const ScannedToken& token) const {
    if (!On()) return;
    std::string_view name = Name(token.symbol);
    std::fprintf(out_, "token %.*s '%.*s' at %d:%d\n", static_cast<int>(name.size()), name.data(),
                 static_cast<int>(token.text.size()), token.text.data(), token.line, token.column);
  }
  void Step(const char* what, int symbol, int target) const {
    if (!On()) return;
    std::string_view name = Name(symbol);
    std::fprintf(out_, "%s %.*s -> state %d\n", what, static_cast<int>(name.size()), name.data(), target);
  }
  void Reduce(int rule) const {
    if (!On()) return;
    std::string_view text = tables_.rules[static_cast<std::size_t>(rule)].text;
    std::fprintf(out_, "reduce %d %.*s\n", rule, static_cast<int>(text.size()), text.data());
  }
  void Line(const char* text) const {
    if (On()) std::fprintf(out_, "%s\n", text);
  }

 private:
  std::FILE* out_;
  const GrammarTables& tables_;
};

}  // namespace

LalrParser::LalrParser(const GrammarTables& tables) : grammar_(tables) {}

ParseResult LalrParser::Parse(std::string_view input, const ParseOptions& options) const {
  ParseResult result;
  try {
    result.status = Run(input, options, result);
  } catch (const std::bad_alloc&) {
    result.status = ParseStatus::kOutOfMemory;
  }
  // A failed parse may leave nodes it already built; dropping them keeps the tree empty unless the
  // input was accepted.
  if (result.status != ParseStatus::kAccepted) result.tree.Clear();
  return result;
}

ParseStatus LalrParser::Run(std::string_view input, const ParseOptions& options, ParseResult& result) const {
  // Invalid tables refuse every input as a syntax error before any token is read.
  if (!grammar_.Valid()) return ParseStatus::kSyntaxError;
  const GrammarTables& tables = grammar_.Tables();
  Tracer trace(options, tables);
  TokenTree& tree = result.tree;
  DfaTokenizer tokenizer(grammar_, input);
  std::vector<StackEntry> stack;
  stack.reserve(64);
  stack.push_back({tables.initialLalrState, nullptr});
  auto newToken = [&]() -> Token* {
    // A maxTokens of 0 means no limit. With a limit of 100, the request after the hundredth token
    // returns null and the parse ends as out of memory.
    if (options.maxTokens != 0 && tree.TokenCount() >= options.maxTokens) return nullptr;
    return tree.NewToken();
  };
  int commentDepth = 0;

  while (true) {
    ScannedToken read = tokenizer.Next();
    // These are set before each token is handled, so on failure they point at the offending token.
    result.line = read.line;
    result.column = read.column;
    trace.Read(read);
    SymbolKind kind = grammar_.Kind(read.symbol);
    // Inside a block comment only start, end and end-of-file matter; starts nest, so two starts
    // need two ends before tokens count again.
    if (commentDepth > 0) {
      if (kind == SymbolKind::kCommentStart)
        ++commentDepth;
      else if (kind == SymbolKind::kCommentEnd)
        --commentDepth;
      else if (kind == SymbolKind::kEndOfFile)
        return ParseStatus::kUnterminatedComment;
      continue;
    }
    switch (kind) {
      case SymbolKind::kWhitespace:
        continue;
      case SymbolKind::kError:
        return ParseStatus::kLexicalError;
      case SymbolKind::kNonterminal:
        return ParseStatus::kTokenizerNonterminal;
      case SymbolKind::kCommentStart:
        commentDepth = 1;
        continue;
      case SymbolKind::kCommentLine:
        // The rest of the line after a line-comment symbol is dropped without being tokenized.
        tokenizer.SkipLine();
        continue;
      default:
        break;
    }

    // The LALR step: reduce until the token is shifted, accepted or refused.
    while (true) {
      CompiledGrammar::Action action;
      // No action for the top state and this lookahead means a syntax error.
      if (!grammar_.Lookup(stack.back().state, read.symbol, action)) return ParseStatus::kSyntaxError;
      if (action.kind == ActionKind::kShift) {
        Token* token = newToken();
        if (token == nullptr) return ParseStatus::kOutOfMemory;
        token->symbol = read.symbol;
        token->text.assign(read.text);
        token->line = read.line;
        token->column = read.column;
        stack.push_back({action.target, token});
        trace.Step("shift", read.symbol, action.target);
        // A shift ends the inner loop, and the outer loop reads the next token.
        break;
      }
      if (action.kind == ActionKind::kAccept) {
        trace.Line("accept");
        tree.SetRoot(stack.back().token);
        return ParseStatus::kAccepted;
      }
      if (action.kind != ActionKind::kReduce) return ParseStatus::kSyntaxError;

      const GrammarRule& rule = tables.rules[static_cast<std::size_t>(action.target)];
      const std::size_t count = rule.symbols.size();
      // The initial entry must stay below the popped ones, so a rule of 3 symbols needs at least 4
      // entries; fewer means inconsistent tables.
      if (count >= stack.size()) return ParseStatus::kSyntaxError;
      trace.Reduce(action.target);
      Token* node;
      // With trimReductions, a rule like A -> B with nonterminal B reuses B's node renamed to A
      // instead of adding a one-child node. Unit rules over a terminal still get a node.
      bool relabel =
          options.trimReductions && count == 1 && grammar_.Kind(rule.symbols[0]) == SymbolKind::kNonterminal;
      if (relabel) {
        node = stack.back().token;
        node->symbol = rule.head;
        stack.pop_back();
      } else {
        node = newToken();
        if (node == nullptr) return ParseStatus::kOutOfMemory;
        node->rule = action.target;
        node->symbol = rule.head;
        std::span<Token*> children = tree.NewChildren(count);
        // The children are the top count entries in left-to-right order; with count 2 and five
        // entries they are entries 3 and 4.
        for (std::size_t i = 0; i < count; ++i) children[i] = stack[stack.size() - count + i].token;
        node->children = children;
        // An empty rule has no child to take a position from, so its node takes the lookahead's
        // position.
        node->line = count > 0 ? children[0]->line : read.line;
        node->column = count > 0 ? children[0]->column : read.column;
        stack.resize(stack.size() - count);
      }
      CompiledGrammar::Action jump;
      // After popping, the uncovered state must have a goto on the rule's head; anything else
      // means the tables disagree.
      if (!grammar_.Lookup(stack.back().state, rule.head, jump) || jump.kind != ActionKind::kGoto)
        return ParseStatus::kSyntaxError;
      trace.Step("goto", rule.head, jump.target);
      stack.push_back({jump.target, node});
    }
  }
}

}  // namespace quadrata
