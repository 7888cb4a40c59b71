/*
 * Builds the statement list for ParseRuby from the tokens of TokenizeRuby by recursive descent.
 * Statements and Statement read blocks, if/unless chains, print, assignments and trailing
 * modifiers. They hand expressions to a ladder of methods from Expression down to Primary, one per
 * precedence level, each calling the next tighter one. The Parser owns the tokens and only moves
 * pos forward. A shared nesting count bounds the recursion, and the first failure's message is
 * kept while the outer calls just return false.
 */
#include "converter/ruby_parser.h"

#include <initializer_list>

#include "converter/ruby_lexer.h"

namespace quadrata {
namespace {

using Kind = RubyToken::Kind;
using ExprPtr = std::unique_ptr<RubyExpr>;

// Statements, Ternary, "not" and the unary operators raise the nesting count on entry. Deeply
// nested text therefore fails with a message instead of recursing without bound.
constexpr int kMaxNesting = 200;

class Parser {
 public:
  Parser(std::vector<RubyToken> tokens, std::string& error) : toks(std::move(tokens)), err(error) {}

  bool Program(std::vector<RubyStmt>& out) {
    if (!Statements(out, {})) return false;
    if (Peek().kind != Kind::End) return Fail("'" + Peek().text + "'");
    return true;
  }

 private:
  // Any position past the end returns the last token, the End token the lexer appends, so
  // look-ahead never reads out of range.
  const RubyToken& Peek(size_t ahead = 0) const {
    size_t i = pos + ahead;
    return i < toks.size() ? toks[i] : toks.back();
  }
  // Returns the current token and stays on the last one once there, so Next at the end keeps
  // returning End.
  const RubyToken& Next() {
    const RubyToken& t = Peek();
    if (pos + 1 < toks.size()) ++pos;
    return t;
  }
  bool Is(Kind kind, std::string_view text) const { return Peek().kind == kind && Peek().text == text; }
  bool IsOp(std::string_view text) const { return Is(Kind::Operator, text); }
  bool IsKeyword(std::string_view text) const { return Is(Kind::Keyword, text); }

  // Only the first message is kept. The innermost call names the most specific construct, and the
  // outer calls that fail after it cannot overwrite it.
  bool Fail(const std::string& what) {
    if (err.empty()) err = "line " + std::to_string(Peek().line) + ": " + what + " cannot be converted";
    return false;
  }
  bool Expect(Kind kind, std::string_view text) {
    if (!Is(kind, text))
      return Fail(Peek().kind == Kind::End ? "a missing '" + std::string(text) + "'"
                                           : "'" + Peek().text + "'");
    Next();
    return true;
  }

  ExprPtr Make(RubyExpr::Kind kind, std::string text, int line) {
    auto e = std::make_unique<RubyExpr>();
    e->kind = kind;
    e->text = std::move(text);
    e->line = line;
    return e;
  }

  bool AtTerminator(std::initializer_list<std::string_view> enders) const {
    if (Peek().kind == Kind::End) return true;
    for (std::string_view k : enders) {
      if (IsKeyword(k)) return true;
    }
    return false;
  }

  // Reads statements until End or one of enders, which is left unconsumed for the caller to check.
  // Comments become statements of their own, with the comment text in name. A statement must be
  // followed by a line end, ";", a comment or a terminator, or the parse fails.
  bool Statements(std::vector<RubyStmt>& out, std::initializer_list<std::string_view> enders) {
    if (++nesting > kMaxNesting) return Fail("nesting this deep");
    for (;;) {
      while (Peek().kind == Kind::Newline || IsOp(";")) Next();
      if (AtTerminator(enders)) break;
      if (Peek().kind == Kind::Comment) {
        RubyStmt c;
        c.kind = RubyStmt::Kind::Comment;
        c.line = Peek().line;
        c.name = Next().text;
        out.push_back(std::move(c));
        continue;
      }
      RubyStmt s;
      if (!Statement(s)) return false;
      // Modifiers apply from the left: "a if b unless c" runs a when b, and only unless c.
      while (IsKeyword("if") || IsKeyword("unless")) {
        // Each modifier wraps the statement built so far in a one-branch If, so the last modifier
        // on the line ends up outermost.
        RubyStmt wrapped;
        wrapped.kind = RubyStmt::Kind::If;
        wrapped.negated = Next().text == "unless";
        wrapped.line = s.line;
        ExprPtr cond;
        if (!Expression(cond)) return false;
        wrapped.conditions.push_back(std::move(cond));
        wrapped.bodies.emplace_back();
        wrapped.bodies.back().push_back(std::move(s));
        s = std::move(wrapped);
      }
      out.push_back(std::move(s));
      if (Peek().kind == Kind::Newline || IsOp(";") || Peek().kind == Kind::Comment || AtTerminator(enders)) {
        continue;
      }
      return Fail("'" + Peek().text + "' after a statement");
    }
    // nesting is lowered only on success, since any failure ends the whole parse.
    --nesting;
    return true;
  }

  // "then" is consumed. A line end, ";" or comment is left in place for Statements to skip or
  // record.
  bool SkipThen() {
    if (IsKeyword("then")) {
      Next();
      return true;
    }
    if (Peek().kind == Kind::Newline || IsOp(";") || Peek().kind == Kind::Comment) return true;
    return Fail("'" + Peek().text + "' after a condition");
  }

  bool Statement(RubyStmt& s) {
    const RubyToken& t = Peek();
    s.line = t.line;
    // Each condition's body sits at the same index in bodies. "elsif" is only followed after "if",
    // so "unless ... elsif" ends the body and then fails at the expected "end".
    if (t.kind == Kind::Keyword && (t.text == "if" || t.text == "unless")) {
      s.kind = RubyStmt::Kind::If;
      s.negated = Next().text == "unless";
      for (;;) {
        ExprPtr cond;
        if (!Expression(cond) || !SkipThen()) return false;
        s.conditions.push_back(std::move(cond));
        s.bodies.emplace_back();
        if (!Statements(s.bodies.back(), {"elsif", "else", "end"})) return false;
        if (!s.negated && IsKeyword("elsif")) {
          Next();
          continue;
        }
        break;
      }
      if (IsKeyword("else")) {
        Next();
        if (!Statements(s.elseBody, {"end"})) return false;
      }
      return Expect(Kind::Keyword, "end");
    }
    if (t.kind == Kind::Identifier && t.text == "print") {
      Next();
      s.kind = RubyStmt::Kind::Print;
      // The parenthesised list is taken only when "(" touches print. "print (a), b" reads "(a)" as
      // an ordinary first argument. Arguments are parsed as Ternary, so and, or and not need
      // parentheses there.
      bool paren = IsOp("(") && !Peek().spaceBefore;
      if (paren) Next();
      for (;;) {
        ExprPtr arg;
        if (!Ternary(arg)) return false;
        s.values.push_back(std::move(arg));
        if (!IsOp(",")) break;
        Next();
      }
      return !paren || Expect(Kind::Operator, ")");
    }
    if (t.kind == Kind::Identifier && Peek(1).kind == Kind::Operator) {
      const std::string& op = Peek(1).text;
      static const std::initializer_list<std::string_view> kAssignments = {"=", "+=", "-=", "*=", "/=", "%="};
      for (std::string_view a : kAssignments) {
        if (op != a) continue;
        s.kind = RubyStmt::Kind::Assign;
        s.name = Next().text;
        Next();
        // op keeps the operator without its "=": "" for "=", "+" for "+=".
        s.op = op.substr(0, op.size() - 1);
        ExprPtr value;
        if (!Expression(value)) return false;
        s.values.push_back(std::move(value));
        return true;
      }
      // Any other operator ending in "=" that is not a comparison, such as "**=", "||=" or "<<=",
      // is a compound assignment outside the subset.
      if (op.size() >= 2 && op.back() == '=' && op != "==" && op != "!=" && op != ">=" && op != "<=" &&
          op != "===") {
        return Fail("the assignment " + op);
      }
    }
    if (t.kind == Kind::Global && Peek(1).kind == Kind::Operator && Peek(1).text == "=") {
      return Fail("assigning the global variable " + t.text);
    }
    s.kind = RubyStmt::Kind::Expression;
    ExprPtr e;
    if (!Expression(e)) return false;
    s.values.push_back(std::move(e));
    return true;
  }

  // and / or: equal precedence, left to right, below "not".
  bool Expression(ExprPtr& out) {
    if (!NotExpression(out)) return false;
    // Folds to the left, so "a or b and c" becomes (a or b) and c.
    while (IsKeyword("and") || IsKeyword("or")) {
      const RubyToken& op = Next();
      ExprPtr right;
      if (!NotExpression(right)) return false;
      out = Binary(op.text, std::move(out), std::move(right), op.line);
    }
    return true;
  }

  bool NotExpression(ExprPtr& out) {
    if (IsKeyword("not")) {
      if (++nesting > kMaxNesting) return Fail("nesting this deep");
      int line = Next().line;
      ExprPtr operand;
      if (!NotExpression(operand)) return false;
      --nesting;
      // "not" builds the same Unary "!" node as "!"; the two differ only in how loosely they bind.
      out = Make(RubyExpr::Kind::Unary, "!", line);
      out->operands.push_back(std::move(operand));
      return true;
    }
    return Ternary(out);
  }

  ExprPtr Binary(const std::string& op, ExprPtr left, ExprPtr right, int line) {
    ExprPtr e = Make(RubyExpr::Kind::Binary, op, line);
    e->operands.push_back(std::move(left));
    e->operands.push_back(std::move(right));
    return e;
  }

  // The condition is a LogicalOr and both branches recurse into Ternary, so "a ? b : c ? d : e"
  // nests to the right.
  bool Ternary(ExprPtr& out) {
    if (++nesting > kMaxNesting) return Fail("nesting this deep");
    if (!LogicalOr(out)) return false;
    if (IsOp("?")) {
      int line = Next().line;
      ExprPtr yes, no;
      if (!Ternary(yes) || !Expect(Kind::Operator, ":") || !Ternary(no)) return false;
      ExprPtr e = Make(RubyExpr::Kind::Ternary, "?", line);
      e->operands.push_back(std::move(out));
      e->operands.push_back(std::move(yes));
      e->operands.push_back(std::move(no));
      out = std::move(e);
    }
    --nesting;
    return true;
  }

  using Level = bool (Parser::*)(ExprPtr&);

  // next is the member function for the tighter level. Each round makes the tree built so far the
  // left operand, so "a - b - c" becomes (a - b) - c.
  bool LeftAssociative(ExprPtr& out, Level next, std::initializer_list<std::string_view> ops) {
    if (!(this->*next)(out)) return false;
    for (;;) {
      bool found = false;
      for (std::string_view op : ops) found = found || IsOp(op);
      if (!found) return true;
      const RubyToken& op = Next();
      ExprPtr right;
      if (!(this->*next)(right)) return false;
      out = Binary(op.text, std::move(out), std::move(right), op.line);
    }
  }

  bool LogicalOr(ExprPtr& out) { return LeftAssociative(out, &Parser::LogicalAnd, {"||"}); }
  bool LogicalAnd(ExprPtr& out) { return LeftAssociative(out, &Parser::Equality, {"&&"}); }
  // Non-associative: one == or != is allowed, and a second one fails, as do ===, =~, !~ and <=>
  // after a comparison.
  bool Equality(ExprPtr& out) {
    if (!Relational(out)) return false;
    if (IsOp("==") || IsOp("!=")) {
      const RubyToken& op = Next();
      ExprPtr right;
      if (!Relational(right)) return false;
      out = Binary(op.text, std::move(out), std::move(right), op.line);
      if (IsOp("==") || IsOp("!=")) return Fail("a chained comparison");
    }
    if (IsOp("===") || IsOp("=~") || IsOp("!~") || IsOp("<=>")) return Fail("the operator " + Peek().text);
    return true;
  }
  bool Relational(ExprPtr& out) { return LeftAssociative(out, &Parser::Additive, {"<", "<=", ">", ">="}); }
  bool Additive(ExprPtr& out) { return LeftAssociative(out, &Parser::Multiplicative, {"+", "-"}); }
  bool Multiplicative(ExprPtr& out) { return LeftAssociative(out, &Parser::Unary, {"*", "/", "%"}); }

  bool Unary(ExprPtr& out) {
    // "-2.abs" is (-2).abs: a minus right before a number is part of the literal.
    if (IsOp("-") && (Peek(1).kind == Kind::Integer || Peek(1).kind == Kind::Float) && !Peek(1).spaceBefore) {
      int line = Next().line;
      const RubyToken& number = Next();
      // Only the integer text "0" is kept without a sign. "- 2", with a blank, is not folded and
      // is read as a unary minus instead.
      out = Make(number.kind == Kind::Integer ? RubyExpr::Kind::Integer : RubyExpr::Kind::Float,
                 number.text == "0" ? number.text : "-" + number.text, line);
      if (!PostfixChain(out)) return false;
      if (IsOp("**")) return Fail("the operator **");
      return true;
    }
    // Unary operators recurse, so "- -x" and "!!x" nest. Each level counts toward the nesting
    // limit.
    if (IsOp("-") || IsOp("+") || IsOp("!")) {
      if (++nesting > kMaxNesting) return Fail("nesting this deep");
      const RubyToken& op = Next();
      ExprPtr operand;
      if (!Unary(operand)) return false;
      out = Make(RubyExpr::Kind::Unary, op.text, op.line);
      out->operands.push_back(std::move(operand));
      --nesting;
      return true;
    }
    if (!Postfix(out)) return false;
    if (IsOp("**")) return Fail("the operator **");
    return true;
  }

  // Called with "(" as the current token. An empty "()" gives no arguments, and each argument is a
  // Ternary.
  bool Arguments(std::vector<ExprPtr>& args) {
    Next();  // "("
    if (IsOp(")")) {
      Next();
      return true;
    }
    for (;;) {
      ExprPtr arg;
      if (!Ternary(arg)) return false;
      args.push_back(std::move(arg));
      if (!IsOp(",")) break;
      Next();
    }
    return Expect(Kind::Operator, ")");
  }

  bool Postfix(ExprPtr& out) { return Primary(out) && PostfixChain(out); }

  // The receiver is operands[0] and the arguments follow it. parenthesised is set only when the
  // arguments are written in parentheses touching the name.
  bool PostfixChain(ExprPtr& out) {
    while (IsOp(".")) {
      Next();
      if (Peek().kind != Kind::Identifier && Peek().kind != Kind::Constant)
        return Fail("'." + Peek().text + "'");
      const RubyToken& name = Next();
      ExprPtr call = Make(RubyExpr::Kind::Call, name.text, name.line);
      call->operands.push_back(std::move(out));
      if (IsOp("(") && !Peek().spaceBefore) {
        std::vector<ExprPtr> args;
        if (!Arguments(args)) return false;
        for (ExprPtr& a : args) call->operands.push_back(std::move(a));
        call->parenthesised = true;
      }
      out = std::move(call);
    }
    if (IsOp("::") || IsOp("..") || IsOp("...")) return Fail("the operator " + Peek().text);
    return true;
  }

  bool Primary(ExprPtr& out) {
    const RubyToken& t = Peek();
    switch (t.kind) {
      case Kind::Integer:
        out = Make(RubyExpr::Kind::Integer, Next().text, t.line);
        return true;
      case Kind::Float:
        out = Make(RubyExpr::Kind::Float, Next().text, t.line);
        return true;
      case Kind::String:
        out = Make(RubyExpr::Kind::String, Next().text, t.line);
        if (Peek().kind == Kind::String) return Fail("adjacent string literals");
        return true;
      case Kind::Global:
        out = Make(RubyExpr::Kind::Global, Next().text, t.line);
        return true;
      case Kind::Keyword:
        if (t.text == "nil" || t.text == "true" || t.text == "false") {
          RubyExpr::Kind kind = t.text == "nil"    ? RubyExpr::Kind::Nil
                                : t.text == "true" ? RubyExpr::Kind::True
                                                   : RubyExpr::Kind::False;
          out = Make(kind, Next().text, t.line);
          return true;
        }
        return Fail("the keyword '" + t.text + "'");
      case Kind::Identifier: {
        const RubyToken& name = Next();
        const RubyToken& after = Peek();
        // A name followed, after a blank, by a literal or another name, as in "foo 1", would be a
        // Ruby call without parentheses. That is refused, as is "foo(" with no blank.
        bool commandArgument =
            after.spaceBefore && !after.text.empty() &&
            (after.kind == Kind::String || after.kind == Kind::Integer || after.kind == Kind::Float ||
             after.kind == Kind::Identifier || after.kind == Kind::Constant || after.kind == Kind::Global);
        if ((after.kind == Kind::Operator && after.text == "(" && !after.spaceBefore) || commandArgument) {
          return Fail("the method call " + name.text);
        }
        if (name.text.back() == '?' || name.text.back() == '!') return Fail("the method " + name.text);
        out = Make(RubyExpr::Kind::Variable, name.text, name.line);
        return true;
      }
      case Kind::Constant: {
        const RubyToken& name = Next();
        // A constant is accepted only as Name.new.member, with optional empty "()" after new and
        // after member. It becomes a Profile node with Name in text and the member name in member.
        if (!IsOp(".") || Peek(1).text != "new") return Fail("the constant " + name.text);
        Next();
        Next();
        if (IsOp("(") && !Peek().spaceBefore) {
          std::vector<ExprPtr> args;
          if (!Arguments(args)) return false;
          if (!args.empty()) return Fail(name.text + ".new with arguments");
        }
        if (!IsOp(".") || (Peek(1).kind != Kind::Identifier && Peek(1).kind != Kind::Constant)) {
          return Fail(name.text + ".new on its own");
        }
        Next();
        out = Make(RubyExpr::Kind::Profile, name.text, name.line);
        out->member = Next().text;
        if (IsOp("(") && !Peek().spaceBefore) {
          std::vector<ExprPtr> args;
          if (!Arguments(args)) return false;
          if (!args.empty()) return Fail("the profile method " + out->member + " with arguments");
        }
        return true;
      }
      case Kind::Operator:
        if (t.text == "(") {
          Next();
          while (Peek().kind == Kind::Newline) Next();
          if (!Expression(out)) return false;
          // Inside parentheses the full Expression is allowed. So and, or and not can appear in
          // print or call arguments when they are wrapped.
          out->parenthesised = true;
          return Expect(Kind::Operator, ")");
        }
        return Fail("'" + t.text + "'");
      case Kind::Newline:
      case Kind::End:
        return Fail("a missing operand");
      default:
        return Fail("'" + t.text + "'");
    }
  }

  // The parser's own copy of the tokens, which pos indexes. The last token is always End, so Peek
  // and Next never go past it.
  std::vector<RubyToken> toks;
  std::string& err;
  size_t pos = 0;
  int nesting = 0;
};

}  // namespace

// Tokenising errors return before parsing, so the error names the first problem from either stage.
bool ParseRuby(std::string_view source, std::vector<RubyStmt>& program, std::string& error) {
  program.clear();
  error.clear();
  std::vector<RubyToken> tokens;
  if (!TokenizeRuby(source, tokens, error)) return false;
  return Parser(std::move(tokens), error).Program(program);
}

}  // namespace quadrata
