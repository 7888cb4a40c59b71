#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quadrata {

// An expression of the calculations' Ruby subset.
struct RubyExpr {
  enum class Kind {
    Integer,
    Float,
    String,
    Nil,
    True,
    False,
    Variable,
    Global,
    Unary,
    Binary,
    Ternary,
    Call,
    Profile
  };
  Kind kind = Kind::Nil;
  std::string text;  // literal text or bytes, variable name, operator, method name, profile class
  std::vector<std::unique_ptr<RubyExpr>> operands;  // Call: receiver first, then the arguments
  std::string member;                               // Profile: the method
  bool parenthesised = false;
  int line = 0;
};

// A statement of the subset.
struct RubyStmt {
  enum class Kind { Comment, Assign, Print, If, Expression };
  Kind kind = Kind::Expression;
  std::string name;                               // Assign: the target; Comment: the text after "#"
  std::string op;                                 // Assign: "" or the operator of a compound assignment
  std::vector<std::unique_ptr<RubyExpr>> values;  // Assign/Expression: one; Print: its arguments
  // If: conditions with their bodies in order (if, then each elsif), then the else body.
  std::vector<std::unique_ptr<RubyExpr>> conditions;
  std::vector<std::vector<RubyStmt>> bodies;
  std::vector<RubyStmt> elseBody;
  bool negated = false;  // "unless"
  int line = 0;
};

// Parses calculations into statements; false with a message naming the line for text outside the
// subset.
bool ParseRuby(std::string_view source, std::vector<RubyStmt>& program, std::string& error);

}  // namespace quadrata
