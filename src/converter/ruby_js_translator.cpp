/*
 * Converts Ruby calculations into JavaScript that sets the same box values, or fails with a
 * message naming the first Ruby line that cannot be converted. TranslateRubyCalculations blanks
 * lines that only the Ruby run needs, parses the rest into statements, and hands them to
 * Translator. Translator walks the statements, tracking in an Env the static Ruby type of every
 * assigned name. Each operator and method call uses that type to pick either plain JavaScript or a
 * runtime helper that reproduces Ruby's result. The body is buffered line by line, so the
 * definitions of exactly the helpers called can be placed ahead of it once translation ends.
 */
#include "converter/ruby_js_translator.h"

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <vector>

#include "converter/ruby_js_runtime.h"
#include "converter/ruby_parser.h"
#include "scripts/ruby/ruby_profile_classes.h"
#include "scripts/ruby/ruby_script.h"

namespace quadrata {
namespace {

// The static type of a value as Ruby would hold it. Conflict: different types on different paths.
enum class Type { String, Integer, Float, Bool, Nil, Conflict };

// JavaScript precedence levels, low to high, so that operands are parenthesised only where needed.
enum Level { kTernary = 1, kOr, kAnd, kEquality, kRelational, kAdditive, kMultiplicative, kUnary, kPrimary };

// One translated expression. js is its JavaScript text, and level is the precedence of its
// outermost operator, which Wrap reads to decide on parentheses. literal marks text taken straight
// from a Ruby literal, which unary minus, the format operator and the constant conditions rely on.
struct Value {
  std::string js;
  Type type = Type::Nil;
  int level = kPrimary;
  bool literal = false;
};

// Names a converted script must not declare: JavaScript's reserved words and the script's own.
constexpr std::array<std::string_view, 52> kReservedNames = {"break",     "case",
                                                             "catch",     "class",
                                                             "const",     "continue",
                                                             "debugger",  "default",
                                                             "delete",    "do",
                                                             "else",      "enum",
                                                             "export",    "extends",
                                                             "false",     "finally",
                                                             "for",       "function",
                                                             "if",        "import",
                                                             "in",        "instanceof",
                                                             "new",       "null",
                                                             "return",    "super",
                                                             "switch",    "this",
                                                             "throw",     "true",
                                                             "try",       "typeof",
                                                             "var",       "void",
                                                             "while",     "with",
                                                             "yield",     "let",
                                                             "static",    "implements",
                                                             "interface", "package",
                                                             "private",   "protected",
                                                             "public",    "await",
                                                             "arguments", "eval",
                                                             "undefined", "formInstanceId",
                                                             "precision", "calc_controlled"};

// Phrases spliced into failure messages, for example "comparing a String with an Integer".
// Conflict falls to the default branch.
const char* TypeName(Type t) {
  switch (t) {
    case Type::String:
      return "a String";
    case Type::Integer:
      return "an Integer";
    case Type::Float:
      return "a Float";
    case Type::Bool:
      return "true or false";
    case Type::Nil:
      return "nil";
    default:
      return "a value of changing type";
  }
}

bool IsNumber(Type t) { return t == Type::Integer || t == Type::Float; }

// Quotes raw bytes as a JavaScript string literal, one byte at a time. Backslash and double quote
// are escaped, and control bytes and bytes from 0x7F up become \xNN, so a newline byte turns into
// \x0a and each non-ASCII byte becomes its own escape.
std::string JsString(std::string_view bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      // Eight bytes hold the four characters of \xNN plus the terminator.
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Used once per translation. It keeps the emitted lines, the names already declared and the
// helpers called, and writes failures into the caller's error string by reference.
class Translator {
 public:
  Translator(const std::set<std::string>& boxes, std::string& error) : boxNames(boxes), err(error) {}

  // The body is translated fully before anything is written to out. By then helpers lists every
  // helper called, and on failure out is left as the caller passed it.
  bool Run(const std::vector<RubyStmt>& program, std::string& out) {
    Env env;
    if (!Block(program, env, 0)) return false;
    out = "\t\t\t// Converted from the Ruby calculations.\r\n";
    out += RubyJsHelperDefinitions(helpers);
    for (const std::string& line : lines) out += line;
    return true;
  }

 private:
  // The types of the names assigned so far; boxes not in it hold their text.
  using Env = std::map<std::string, Type>;

  bool Fail(int line, const std::string& what) {
    if (err.empty()) err = "line " + std::to_string(line) + ": " + what + " cannot be converted";
    return false;
  }

  // Indentation is three TABs plus one per nesting depth, each line ending in CR LF, so a
  // statement inside one if body gets four TABs.
  void Emit(int depth, const std::string& text) {
    lines.push_back(std::string(3 + static_cast<size_t>(depth), '\t') + text + "\r\n");
  }

  // Inserting the helper here is what makes Run emit its definition; a helper name written without
  // Call would have no definition.
  std::string Call(RubyJsHelper helper, const std::string& args) {
    helpers.insert(helper);
    return std::string(RubyJsHelperName(helper)) + "(" + args + ")";
  }

  // Adds parentheses when the operand binds more loosely than the context needs. For example, a +
  // b (kAdditive) as the left side of * (kMultiplicative) becomes "(a + b) * c".
  static std::string Wrap(const Value& v, int level) { return v.level < level ? "(" + v.js + ")" : v.js; }

  // --- statements -------------------------------------------------------------------------------

  bool Block(const std::vector<RubyStmt>& stmts, Env& env, int depth) {
    for (const RubyStmt& s : stmts) {
      if (!Statement(s, env, depth)) return false;
    }
    return true;
  }

  bool Statement(const RubyStmt& s, Env& env, int depth) {
    switch (s.kind) {
      // Comment text is carried in s.name and follows the slashes unchanged.
      case RubyStmt::Kind::Comment:
        // Written as it stands, such a comment would be taken for a landmark of the generated script.
        if (s.name.find("*****") != std::string::npos || s.name.find("#region") != std::string::npos ||
            s.name.find("#endregion") != std::string::npos) {
          return Fail(s.line, "a comment that reads like a script landmark");
        }
        Emit(depth, "//" + s.name);
        return true;
      case RubyStmt::Kind::Assign:
        return Assign(s, env, depth);
      case RubyStmt::Kind::Print:
        return Print(s, env, depth);
      case RubyStmt::Kind::If:
        return If(s, env, depth);
      // The value is discarded; only the statement's JavaScript is kept.
      case RubyStmt::Kind::Expression: {
        Value v;
        if (!Expr(*s.values[0], env, v)) return false;
        Emit(depth, v.js + ";");
        return true;
      }
    }
    // Reached only for a statement kind the switch does not list.
    return Fail(s.line, "the statement");
  }

  // A compound assignment such as x += 1 is rebuilt as the binary x + 1, with x as a Variable. It
  // therefore follows every type rule of the operator and fails if x has not been assigned and is
  // not a box.
  bool Assign(const RubyStmt& s, Env& env, int depth) {
    Value v;
    if (s.op.empty()) {
      if (!Expr(*s.values[0], env, v)) return false;
    } else {
      RubyExpr target;
      target.kind = RubyExpr::Kind::Variable;
      target.text = s.name;
      target.line = s.line;
      if (!BinaryValue(s.op, target, *s.values[0], env, s.line, v)) return false;
    }
    // Box names skip the reserved-name check. Any other name must not collide with a JavaScript or
    // script word, or with the rb_ prefix that every helper name uses.
    const bool box = boxNames.count(s.name) != 0;
    if (!box) {
      for (std::string_view r : kReservedNames) {
        if (s.name == r) return Fail(s.line, "the variable name " + s.name);
      }
      if (s.name.rfind("rb_", 0) == 0) return Fail(s.line, "the variable name " + s.name);
    }
    // var is written only on a name's first assignment, and never for a box. Because JavaScript
    // var is function-scoped, a declaration made inside an if body still covers later uses outside
    // it.
    std::string declare = box || declared.count(s.name) ? "" : "var ";
    declared.insert(s.name);
    // The new type replaces the old, so in straight-line code a name may change type between
    // statements; only paths that disagree at a merge become Conflict.
    env[s.name] = v.type;
    Emit(depth, declare + s.name + " = " + v.js + ";");
    return true;
  }

  // print(name, value) becomes one setValue call. The name must be known statically as a String,
  // and the value goes through the same conversion as to_s, so nil stores an empty text.
  bool Print(const RubyStmt& s, Env& env, int depth) {
    if (s.values.size() != 2) return Fail(s.line, "print with other than two arguments");
    Value name, value;
    if (!Expr(*s.values[0], env, name) || !Expr(*s.values[1], env, value)) return false;
    if (name.type != Type::String) return Fail(s.line, "print of a box name that is not text");
    Value text;
    if (!ToS(value, s.line, text)) return false;
    Emit(depth, "RIVarad.StorageManager.setValue(formInstanceId, " + name.js + ", " + text.js + ");");
    return true;
  }

  // Ruby counts only nil and false as false: an empty text and zero are true.
  bool Condition(const RubyExpr& e, Env& env, bool negate, Value& c) {
    Value v;
    if (!Expr(e, env, v)) return false;
    if (v.type == Type::Bool) {
      c = negate ? Value{"!" + Wrap(v, kUnary), Type::Bool, kUnary, false} : v;
    } else {
      bool truth = v.type != Type::Nil;
      c = {truth != negate ? "true" : "false", Type::Bool, kPrimary, true};
    }
    return true;
  }

  // A name keeps its type only if both sides hold it with the same type. A name missing on either
  // side, or typed differently, becomes Conflict, so reading it later fails in Lookup.
  static void Merge(Env& into, const Env& other) {
    for (auto& [name, type] : into) {
      auto it = other.find(name);
      if (it == other.end() || it->second != type) type = Type::Conflict;
    }
    for (const auto& [name, type] : other) {
      if (!into.count(name)) into[name] = Type::Conflict;
    }
  }

  // Every condition is checked against the environment from before the if, and each body starts
  // from its own copy of it. The else path, or the fall-through when there is no else, starts from
  // that environment too, and all the paths are then merged. Example: if c then y = 1 end leaves y
  // as Conflict. s.negated applies to each condition.
  bool If(const RubyStmt& s, Env& env, int depth) {
    std::vector<Env> outcomes;
    Env rest = env;
    for (size_t i = 0; i < s.conditions.size(); ++i) {
      Value cond;
      if (!Condition(*s.conditions[i], rest, s.negated, cond)) return false;
      // Each further condition opens with "} else if (", which closes the previous body.
      Emit(depth, (i == 0 ? "if (" : "} else if (") + cond.js + ") {");
      Env branch = rest;
      if (!Block(s.bodies[i], branch, depth + 1)) return false;
      outcomes.push_back(std::move(branch));
    }
    Env last = rest;
    if (!s.elseBody.empty()) {
      Emit(depth, "} else {");
      if (!Block(s.elseBody, last, depth + 1)) return false;
    }
    Emit(depth, "}");
    for (const Env& o : outcomes) Merge(last, o);
    // A name first assigned inside a branch and not on every path is nil on the others.
    env = std::move(last);
    return true;
  }

  // --- expressions ------------------------------------------------------------------------------

  bool Lookup(const std::string& name, int line, const Env& env, Value& v) {
    auto it = env.find(name);
    if (it != env.end()) {
      if (it->second == Type::Conflict) {
        return Fail(line, "the variable " + name + ", which holds different types on different paths,");
      }
      v = {name, it->second, kPrimary, false};
      return true;
    }
    if (boxNames.count(name)) {
      v = {name, Type::String, kPrimary, false};
      return true;
    }
    return Fail(line, "the name " + name + ", used before it is assigned,");
  }

  bool Expr(const RubyExpr& e, Env& env, Value& v) {
    switch (e.kind) {
      case RubyExpr::Kind::Integer: {
        // At most 15 characters, hence at most 15 digits, which stays below 2**53 =
        // 9007199254740992. Such a literal is therefore exact as a JavaScript number.
        if (e.text.size() > 15) return Fail(e.line, "the integer " + e.text);
        v = {e.text, Type::Integer, kPrimary, true};
        return true;
      }
      case RubyExpr::Kind::Float:
        v = {e.text, Type::Float, kPrimary, true};
        return true;
      case RubyExpr::Kind::String:
        v = {JsString(e.text), Type::String, kPrimary, true};
        return true;
      case RubyExpr::Kind::Nil:
        v = {"null", Type::Nil, kPrimary, true};
        return true;
      case RubyExpr::Kind::True:
      case RubyExpr::Kind::False:
        v = {e.text, Type::Bool, kPrimary, true};
        return true;
      case RubyExpr::Kind::Variable:
        return Lookup(e.text, e.line, env, v);
      case RubyExpr::Kind::Global:
        // $CUR is the only global accepted, and it translates to the format text "%0.2f".
        if (e.text != "$CUR") return Fail(e.line, "the global variable " + e.text);
        v = {JsString("%0.2f"), Type::String, kPrimary, true};
        return true;
      case RubyExpr::Kind::Unary:
        return UnaryValue(e, env, v);
      case RubyExpr::Kind::Binary:
        return BinaryValue(e.text, *e.operands[0], *e.operands[1], env, e.line, v);
      case RubyExpr::Kind::Ternary: {
        Value cond, yes, no;
        if (!Condition(*e.operands[0], env, false, cond) || !Expr(*e.operands[1], env, yes) ||
            !Expr(*e.operands[2], env, no)) {
          return false;
        }
        // Both arms must have the same static type, because the result carries a single type.
        if (yes.type != no.type) {
          return Fail(e.line,
                      std::string("a ternary giving ") + TypeName(yes.type) + " or " + TypeName(no.type));
        }
        // Wrapping each part at kOr puts parentheses around a nested ternary in any position.
        v = {Wrap(cond, kOr) + " ? " + Wrap(yes, kOr) + " : " + Wrap(no, kOr), yes.type, kTernary, false};
        return true;
      }
      case RubyExpr::Kind::Call:
        return CallValue(e, env, v);
      case RubyExpr::Kind::Profile:
        return ProfileValue(e, v);
    }
    return Fail(e.line, "the expression");
  }

  // ! negates a Bool; on any other type it collapses to a constant, as in Condition: nil gives
  // true, and everything else gives false.
  bool UnaryValue(const RubyExpr& e, Env& env, Value& v) {
    Value x;
    if (!Expr(*e.operands[0], env, x)) return false;
    if (e.text == "!") {
      if (x.type == Type::Bool) {
        v = {"!" + Wrap(x, kUnary), Type::Bool, kUnary, false};
      } else {
        v = {x.type == Type::Nil ? "true" : "false", Type::Bool, kPrimary, true};
      }
      return true;
    }
    if (!IsNumber(x.type)) return Fail(e.line, "unary " + e.text + " on " + TypeName(x.type));
    if (e.text == "+") {
      v = x;
      return true;
    }
    // A literal without a sign is negated in the text itself, so 5 becomes -5. An Integer 0 stays
    // 0 because JavaScript's -0 has no Integer counterpart in Ruby, while a Float 0.0 becomes
    // -0.0, which Ruby also has.
    if (x.literal && x.js[0] != '-') {
      bool zero = x.type == Type::Integer && x.js == "0";
      v = {zero ? "0" : "-" + x.js, x.type, kUnary, true};
    } else if (x.type == Type::Integer) {
      // 0 - x rather than -x: an Integer never becomes the negative zero of a JavaScript number.
      v = {"0 - " + Wrap(x, kMultiplicative), Type::Integer, kAdditive, false};
    } else {
      // Float negation may yield -0, as Ruby's Float negation does.
      v = {"-" + Wrap(x, kUnary), Type::Float, kUnary, false};
    }
    return true;
  }

  // Accepts %f, %0f, %.2f and %0.2f, with one or two precision digits; without a precision, the
  // count is 6, as in C's %f. "%5.2f" and "%d" are refused.
  static std::optional<int> FormatDigits(const std::string& format) {
    static const std::regex pattern("^%0?(\\.([0-9]{1,2}))?f$");
    std::smatch m;
    if (!std::regex_match(format, m, pattern)) return std::nullopt;
    return m[2].matched ? std::stoi(m[2].str()) : 6;
  }

  // Gives the value as a number for to_f or a format argument. Numbers keep their text, a String
  // goes through rb_to_f, and nil becomes 0; Bool and Conflict fail.
  bool NumberOfValue(const Value& x, int line, std::string& js) {
    switch (x.type) {
      case Type::Integer:
      case Type::Float:
        js = x.js;
        return true;
      case Type::String:
        js = Call(RubyJsHelper::ToF, x.js);
        return true;
      case Type::Nil:
        js = "0";
        return true;
      default:
        return Fail(line, std::string("to_f of ") + TypeName(x.type));
    }
  }

  bool BinaryValue(const std::string& op, const RubyExpr& left, const RubyExpr& right, Env& env, int line,
                   Value& v) {
    // The format is read before its argument is evaluated, as a literal or $CUR.
    Value a, b;
    if (!Expr(left, env, a) || !Expr(right, env, b)) return false;
    // And/or need Bool on both sides. The right operand is wrapped one level higher, so Ruby's a
    // || (b || c) keeps its parentheses.
    if (op == "and" || op == "or" || op == "&&" || op == "||") {
      if (a.type != Type::Bool || b.type != Type::Bool) {
        return Fail(line, op + " on " + TypeName(a.type) + " and " + TypeName(b.type));
      }
      bool both = op == "and" || op == "&&";
      int level = both ? kAnd : kOr;
      v = {Wrap(a, level) + (both ? " && " : " || ") + Wrap(b, level + 1), Type::Bool, level, false};
      return true;
    }
    // Translated as strict equality with no type check, so a String "1" never equals an Integer 1,
    // as in Ruby.
    if (op == "==" || op == "!=") {
      v = {Wrap(a, kRelational) + (op == "==" ? " === " : " !== ") + Wrap(b, kRelational), Type::Bool,
           kEquality, false};
      return true;
    }
    // Ordering is allowed only between two numbers or two Strings; any other pairing fails.
    if (op == "<" || op == "<=" || op == ">" || op == ">=") {
      if (!(IsNumber(a.type) && IsNumber(b.type)) && !(a.type == Type::String && b.type == Type::String)) {
        return Fail(line, "comparing " + std::string(TypeName(a.type)) + " with " + TypeName(b.type));
      }
      v = {Wrap(a, kAdditive) + " " + op + " " + Wrap(b, kAdditive), Type::Bool, kRelational, false};
      return true;
    }
    // The format must be a literal or $CUR, read through left's text. A format held in a variable
    // is not a literal and fails. Example: "%0.2f" % x becomes rb_format_f(x, 2).
    if (op == "%" && a.type == Type::String) {
      std::optional<int> digits;
      if (a.literal) digits = FormatDigits(left.kind == RubyExpr::Kind::Global ? "%0.2f" : left.text);
      if (!digits) return Fail(line, "the format " + a.js);
      std::string number;
      if (!NumberOfValue(b, line, number)) return false;
      v = {Call(RubyJsHelper::FormatF, number + ", " + std::to_string(*digits)), Type::String, kPrimary,
           false};
      return true;
    }
    // Only String + String concatenates; a String plus a number falls through to the numeric check
    // and fails.
    if (op == "+" && a.type == Type::String && b.type == Type::String) {
      v = {Wrap(a, kAdditive) + " + " + Wrap(b, kMultiplicative), Type::String, kAdditive, false};
      return true;
    }
    if (!IsNumber(a.type) || !IsNumber(b.type)) {
      return Fail(line, std::string(TypeName(a.type)) + " " + op + " " + TypeName(b.type));
    }
    // The result is an Integer only when both operands are Integers; mixing in a Float gives a
    // Float, as in Ruby.
    const bool integer = a.type == Type::Integer && b.type == Type::Integer;
    const Type type = integer ? Type::Integer : Type::Float;
    // The right side is wrapped at kMultiplicative, so a - (b - c) keeps its parentheses.
    if (op == "+" || op == "-") {
      v = {Wrap(a, kAdditive) + " " + op + " " + Wrap(b, kMultiplicative), type, kAdditive, false};
    } else if (op == "*") {
      // Through a helper for Integers: 0 * -3 is a negative zero in JavaScript, and a product past 2**53
      // would lose digits.
      v = integer ? Value{Call(RubyJsHelper::IntMul, a.js + ", " + b.js), type, kPrimary, false}
                  : Value{Wrap(a, kMultiplicative) + " * " + Wrap(b, kUnary), type, kMultiplicative, false};
    } else if (op == "/") {
      // Integer division floors toward negative infinity through rb_int_div: -7 / 2 gives -4,
      // where plain JavaScript would give -3.5.
      v = integer ? Value{Call(RubyJsHelper::IntDiv, a.js + ", " + b.js), type, kPrimary, false}
                  : Value{Wrap(a, kMultiplicative) + " / " + Wrap(b, kUnary), type, kMultiplicative, false};
    } else if (op == "%") {
      // % always goes through a helper so that the sign follows the divisor: -7 % 3 gives 2, where
      // JavaScript's % gives -1.
      v = {Call(integer ? RubyJsHelper::IntMod : RubyJsHelper::FloatMod, a.js + ", " + b.js), type, kPrimary,
           false};
    } else {
      // Any other operator, such as **, fails.
      return Fail(line, "the operator " + op);
    }
    return true;
  }

  // Converts the way Ruby's to_s prints. Floats go through rb_float_to_s, so 100.0 prints "100.0"
  // and 1e20 prints "1.0e+20"; true prints "true", and nil prints an empty text.
  bool ToS(const Value& x, int line, Value& v) {
    switch (x.type) {
      case Type::String:
        v = x;
        return true;
      case Type::Integer:
        v = {Call(RubyJsHelper::IntToS, x.js), Type::String, kPrimary, false};
        return true;
      case Type::Bool:
        v = {"String(" + x.js + ")", Type::String, kPrimary, false};
        return true;
      case Type::Float:
        v = {Call(RubyJsHelper::FloatToS, x.js), Type::String, kPrimary, false};
        return true;
      case Type::Nil:
        v = {"\"\"", Type::String, kPrimary, true};
        return true;
      default:
        return Fail(line, "to_s of a value of changing type");
    }
  }

  // Only a non-negative Integer literal of at most three characters counts, as in round(2).
  // round(-1) or round(n) is refused.
  bool LiteralDigits(const RubyExpr& e, int& digits) {
    if (e.kind != RubyExpr::Kind::Integer || e.text.size() > 3 || e.text[0] == '-') return false;
    digits = std::stoi(e.text);
    return true;
  }

  // The receiver is translated first. Only round may take an argument, and any method not handled
  // below fails.
  bool CallValue(const RubyExpr& e, Env& env, Value& v) {
    Value x;
    if (!Expr(*e.operands[0], env, x)) return false;
    const std::string& m = e.text;
    const size_t argc = e.operands.size() - 1;
    if (argc > 0 && m != "round") return Fail(e.line, "." + m + " with arguments");
    if (m == "to_s") return ToS(x, e.line, v);
    if (m == "to_f") {
      std::string js;
      if (!NumberOfValue(x, e.line, js)) return false;
      // to_f of a number keeps its text and precedence. An Integer stays the same JavaScript
      // number, and only its static type becomes Float.
      v = {js, Type::Float, x.type == Type::String || x.type == Type::Nil ? kPrimary : x.level, false};
      return true;
    }
    if (m == "to_i") {
      switch (x.type) {
        case Type::Integer:
          v = x;
          return true;
        case Type::Float:
          v = {Call(RubyJsHelper::FloatToI, x.js), Type::Integer, kPrimary, false};
          return true;
        case Type::String:
          v = {Call(RubyJsHelper::ToI, x.js), Type::Integer, kPrimary, false};
          return true;
        case Type::Nil:
          v = {"0", Type::Integer, kPrimary, true};
          return true;
        default:
          return Fail(e.line, std::string("to_i of ") + TypeName(x.type));
      }
    }
    if (m == "abs") {
      if (!IsNumber(x.type)) return Fail(e.line, std::string("abs of ") + TypeName(x.type));
      // Math.abs keeps the static type, so an Integer stays an Integer.
      v = {"Math.abs(" + x.js + ")", x.type, kPrimary, false};
      return true;
    }
    if (m == "round") {
      int digits = 0;
      if (argc > 1 || (argc == 1 && !LiteralDigits(*e.operands[1], digits))) {
        return Fail(e.line, "round with other than a whole number of digits");
      }
      // An Integer is returned as it is, whatever the digit count.
      if (x.type == Type::Integer) {
        v = x;
        return true;
      }
      if (x.type != Type::Float) return Fail(e.line, std::string("round of ") + TypeName(x.type));
      if (digits > 14) return Fail(e.line, "round to more than 14 digits");
      // As in Ruby, rounding to 0 digits gives an Integer and rounding to positive digits gives a
      // Float.
      v = {Call(RubyJsHelper::Round, x.js + ", " + std::to_string(digits)),
           digits > 0 ? Type::Float : Type::Integer, kPrimary, false};
      return true;
    }
    return Fail(e.line, "the method ." + m);
  }

  // Class.method is resolved against the profile classes. A match becomes a call that is assumed
  // to return a String; an unknown class or method fails.
  bool ProfileValue(const RubyExpr& e, Value& v) {
    for (const RubyProfileClass& c : RubyProfileClasses()) {
      if (c.name != e.text) continue;
      for (const std::string& method : c.methods) {
        if (method == e.member) {
          v = {c.name + "." + method + "()", Type::String, kPrimary, false};
          return true;
        }
      }
      return Fail(e.line, "the profile method " + e.text + "." + e.member);
    }
    return Fail(e.line, "the class " + e.text);
  }

  // Form box names: they read as Strings until assigned and are assigned without var.
  const std::set<std::string>& boxNames;
  std::string& err;
  std::vector<std::string> lines;
  // Names already given var, shared across all branches and depths.
  std::set<std::string> declared;
  // Helpers called so far; Run emits their definitions.
  std::set<RubyJsHelper> helpers;
};

// The separator lines and the Win32API require belong to the Ruby run, not to the calculations; they
// become empty lines so that line numbers in messages stay those of the designer's text.
std::string BlankRubyOnlyLines(std::string_view ruby) {
  std::string out;
  size_t start = 0;
  // Using start <= size also keeps the piece after the last newline, including an empty one.
  while (start <= ruby.size()) {
    size_t end = ruby.find('\n', start);
    if (end == std::string_view::npos) end = ruby.size();
    std::string line(ruby.substr(start, end - start));
    std::string trimmed = line;
    TrimLeadingBlanks(trimmed);
    TrimTrailingBlanks(trimmed);
    // The comparison uses the trimmed line, so indented separator lines are blanked too.
    if (trimmed != kRubyFieldSeparatorLine && trimmed != kRubyRecordSeparatorLine &&
        trimmed != kRubyRequireWin32Api) {
      out += line;
    }
    // Every newline is kept, so "a\n<separator>\nb" becomes "a\n\nb" and line numbers do not
    // shift.
    if (end < ruby.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace

// Both outputs are cleared first. error is filled by the parser or the translator, and js is set
// only when translation succeeds.
bool TranslateRubyCalculations(std::string_view ruby, const std::set<std::string>& boxNames, std::string& js,
                               std::string& error) {
  js.clear();
  error.clear();
  std::vector<RubyStmt> program;
  if (!ParseRuby(BlankRubyOnlyLines(ruby), program, error)) return false;
  return Translator(boxNames, error).Run(program, js);
}

}  // namespace quadrata
