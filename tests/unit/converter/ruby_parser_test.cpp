// ParseRuby: the trees small programs give (precedence, grouping, statements) and the messages for
// what lies outside the calculations' subset.
#include "converter/ruby_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadrata {
namespace {

// An expression as a prefix form: (op operands...), (.method receiver args...) with "()" after the
// method when it was called with parentheses, [x] for a parenthesised expression, "..." for strings.
std::string Render(const RubyExpr& e) {
  // Render builds the text that the tables below compare with, so the shape of each expected
  // string follows the choices made in this function.
  std::string out;
  // Kinds not listed fall to the default and print their text alone, so literals, names, globals
  // and keywords appear bare, e.g. "-0.0", "$CUR" or "nil".
  switch (e.kind) {
    case RubyExpr::Kind::String:
      out = "\"" + e.text + "\"";
      break;
    case RubyExpr::Kind::Unary:
    case RubyExpr::Kind::Binary:
    case RubyExpr::Kind::Ternary:
      // The three operator kinds share one form: text is the operator and each operand is rendered
      // recursively after it, so "a ? 1 : 2" gives "(? a 1 2)" and "!a" gives "(! a)".
      out = "(" + e.text;
      for (const auto& operand : e.operands) out += " " + Render(*operand);
      out += ")";
      break;
    case RubyExpr::Kind::Call:
      // For a call the first operand is the receiver and the rest are the arguments. Here
      // parenthesised means the call had an argument list, shown as "()", and the early return
      // skips the bracket wrap below, so "a.round(2)" gives "(.round() a 2)".
      out = "(." + e.text + (e.parenthesised ? "()" : "");
      for (const auto& operand : e.operands) out += " " + Render(*operand);
      return out + ")";
    case RubyExpr::Kind::Profile:
      // A profile prints as Class.new.member whatever parentheses the source used, so
      // "Fcc.new().name()" and "Fcc.new.name" render alike.
      out = e.text + ".new." + e.member;
      break;
    default:
      out = e.text;
  }
  // For the other kinds parenthesised means the source grouped the expression, shown as brackets:
  // "(1 + 2) * 3" gives "(* [(+ 1 2)] 3)".
  return e.parenthesised ? "[" + out + "]" : out;
}

// Declared ahead because an If statement renders its bodies, which are statement lists, and the
// list renderer calls back into the single-statement one.
std::string Render(const std::vector<RubyStmt>& statements);

std::string Render(const RubyStmt& s) {
  switch (s.kind) {
    case RubyStmt::Kind::Comment:
      // name holds the comment's text after '#', so a bare "#" renders as "#".
      return "#" + s.name;
    case RubyStmt::Kind::Assign:
      // op holds whatever comes before '=', empty for a plain assignment, so "a += 1" gives "(+= a
      // 1)" and "x = 1" gives "(= x 1)"; values[0] is the right-hand side.
      return "(" + s.op + "= " + s.name + " " + Render(*s.values[0]) + ")";
    case RubyStmt::Kind::Print: {
      std::string out = "(print";
      for (const auto& v : s.values) out += " " + Render(*v);
      return out + ")";
    }
    case RubyStmt::Kind::If: {
      // negated marks unless. conditions and bodies run in parallel, the i-th body belonging to
      // the i-th condition, and every condition after the first prints as an elsif.
      std::string out = s.negated ? "(unless" : "(if";
      for (size_t i = 0; i < s.conditions.size(); ++i) {
        out += (i ? " elsif " : " ") + Render(*s.conditions[i]) + " {" + Render(s.bodies[i]) + "}";
      }
      // An else with an empty body prints nothing, so "if a\nelsif b\nelse\nend" renders the same
      // as it would without the else.
      if (!s.elseBody.empty()) out += " else {" + Render(s.elseBody) + "}";
      return out + ")";
    }
    case RubyStmt::Kind::Expression:
      return Render(*s.values[0]);
  }
  // Reached only when kind holds a value outside the cases above; "?" makes such a tree fail any
  // comparison.
  return "?";
}

std::string Render(const std::vector<RubyStmt>& statements) {
  std::string out;
  // Statements are joined with " | ", and an empty program renders as the empty string, which the
  // "empty" statement cases expect.
  for (const RubyStmt& s : statements) out += (out.empty() ? "" : " | ") + Render(s);
  return out;
}

// Folds both outcomes into one string, the tree or "ERROR " plus the parser's message, so each
// table row holds a single expected result.
std::string Parse(const std::string& source) {
  std::vector<RubyStmt> program;
  std::string error;
  if (!ParseRuby(source, program, error)) return "ERROR " + error;
  return Render(program);
}

// what labels the case. The operator<< below prints only this label, so a failing parameter is
// reported by its description rather than by its source text.
struct ParseCase {
  const char* what;
  std::string source;
  std::string result;
};

std::ostream& operator<<(std::ostream& out, const ParseCase& c) { return out << c.what; }

class RubyParse : public testing::TestWithParam<ParseCase> {};

// Runs once for each row of every table instantiated below.
TEST_P(RubyParse, GivesTheTreeOrTheMessage) { EXPECT_EQ(Parse(GetParam().source), GetParam().result); }

// Precedence read from these rows, loosest first: ternary (right-nested), || and or/and, which
// share a level and group left to right, not, ==, comparisons, sums, products, then ! and unary
// signs. A minus touching a numeric literal becomes part of the literal and so comes before the
// method call, while a spaced minus or a minus on a name applies after it.
const ParseCase kExpressions[] = {
    {"product before sum", "x = 1 + 2 * 3", "(= x (+ 1 (* 2 3)))"},
    {"parentheses group", "x = (1 + 2) * 3", "(= x (* [(+ 1 2)] 3))"},
    {"left to right", "x = 10 - 4 - 3 + 1", "(= x (+ (- (- 10 4) 3) 1))"},
    {"division and remainder", "x = 7 / 2 % 3 * 4", "(= x (* (% (/ 7 2) 3) 4))"},
    {"comparison below sum", "x = a + 1 < b * 2", "(= x (< (+ a 1) (* b 2)))"},
    {"equality below comparison", "x = a < b == c >= d", "(= x (== (< a b) (>= c d)))"},
    {"and before or", "x = a || b && c", "(= x (|| a (&& b c)))"},
    {"and/or: equal, left to right", "x = a or b and c", "(= x (and (or a b) c))"},
    {"not below ==, above and", "x = not a == b and c", "(= x (and (! (== a b)) c))"},
    {"! above ==", "x = !a == b", "(= x (== (! a) b))"},
    {"ternary nests to the right", "x = a > 1 ? 'big' : b < 0 ? 'neg' : nil",
     "(= x (? (> a 1) \"big\" (? (< b 0) \"neg\" nil)))"},
    {"ternary below ||", "x = a || b ? 1 : 2", "(= x (? (|| a b) 1 2))"},
    {"minus on a literal is part of it", "x = -2.abs", "(= x (.abs -2))"},
    {"spaced minus is an operator", "x = - 2.abs", "(= x (- (.abs 2)))"},
    {"minus on a name", "x = -a.abs", "(= x (- (.abs a)))"},
    {"minus zero is zero", "x = -0 + -0.0", "(= x (+ 0 -0.0))"},
    {"binary minus before a literal", "x = a -1", "(= x (- a 1))"},
    {"unary chain", "x = - + !a", "(= x (- (+ (! a))))"},
    {"method chain", "x = a.round(2).to_s", "(= x (.to_s (.round() a 2)))"},
    {"empty argument list", "x = a.to_f()", "(= x (.to_f() a))"},
    {"question method", "x = a.nil?", "(= x (.nil? a))"},
    {"arguments are full expressions", "x = a.round(b > 1 ? 2 : 0, c)",
     "(= x (.round() a (? (> b 1) 2 0) c))"},
    {"method on a parenthesised sum", "x = (a + b).abs", "(= x (.abs [(+ a b)]))"},
    {"profile", "x = Individual.new.ssn", "(= x Individual.new.ssn)"},
    {"profile with empty parentheses", "x = Fcc.new().name()", "(= x Fcc.new.name)"},
    {"method on a profile", "x = Entity.new.name.to_s", "(= x (.to_s Entity.new.name))"},
    {"literal kinds", "x = 1 + 2.5 + 'a' + nil", "(= x (+ (+ (+ 1 2.5) \"a\") nil))"},
    {"line end after an open parenthesis", "x = (\n1 + 2)", "(= x [(+ 1 2)])"},
    {"string escapes decoded", "x = \"a\\tb\"", "(= x \"a\tb\")"},
    {"global", "x = $CUR % y", "(= x (% $CUR y))"},
    {"keyword literals", "x = true && false || nil", "(= x (|| (&& true false) nil))"},
};
INSTANTIATE_TEST_SUITE_P(Expressions, RubyParse, testing::ValuesIn(kExpressions));

// Statements end at a line end or semicolon and empty ones are dropped. A comment after code
// becomes its own statement following that code. Modifiers wrap the statement to their left, the
// first modifier ending up innermost.
const ParseCase kStatements[] = {
    {"empty", "", ""},
    {"only line ends and semicolons", "\n;\n;;", ""},
    {"compound assignments", "a += 1; b -= 2; c *= 3; d /= 4; e %= 5",
     "(+= a 1) | (-= b 2) | (*= c 3) | (/= d 4) | (%= e 5)"},
    {"statements by line end and semicolon", "a\n\nb; c", "a | b | c"},
    {"comments are statements", "# head\nx = 1 # tail\n#", "# head | (= x 1) | # tail | #"},
    {"print", "print \"total\", total + 1", "(print \"total\" (+ total 1))"},
    {"print with parentheses", "print(\"a\", b)", "(print \"a\" b)"},
    {"print with a spaced parenthesis", "print (a + 1) * 2", "(print (* [(+ a 1)] 2))"},
    {"if, elsif, else", "if a > 1\n  x = 1\nelsif a < 0\n  x = 2\nelse\n  x = 3\n  y = 4\nend",
     "(if (> a 1) {(= x 1)} elsif (< a 0) {(= x 2)} else {(= x 3) | (= y 4)})"},
    {"if on one line", "if a then x = 1 else x = 2 end", "(if a {(= x 1)} else {(= x 2)})"},
    {"if with semicolons", "if a; x = 1; end", "(if a {(= x 1)})"},
    {"condition with and/or", "if a and not b\nx\nend", "(if (and a (! b)) {x})"},
    {"unless", "unless a\n  x = 1\nelse\n  x = 2\nend", "(unless a {(= x 1)} else {(= x 2)})"},
    {"empty bodies", "if a\nelsif b\nelse\nend", "(if a {} elsif b {})"},
    {"nested if", "if a\nif b\nx\nend\nend", "(if a {(if b {x})})"},
    {"modifier if", "x = 1 if a > 0", "(if (> a 0) {(= x 1)})"},
    {"modifiers apply from the left", "x = 1 if a unless b", "(unless b {(if a {(= x 1)})})"},
    {"modifier on print", "print 'a', b unless c", "(unless c {(print \"a\" b)})"},
    {"modifier condition takes and/or", "x = 1 if a or b", "(if (or a b) {(= x 1)})"},
    {"comment after if", "if a # why\nx\nend", "(if a {# why | x})"},
    {"CR LF program", "if a\r\n  x = 1\r\nend\r\n", "(if a {(= x 1)})"},
};
INSTANTIATE_TEST_SUITE_P(Statements, RubyParse, testing::ValuesIn(kStatements));

const ParseCase kRefused[] = {
    {"missing operand", "x = 1 +", "ERROR line 1: a missing operand cannot be converted"},
    {"print without arguments", "print\nx = 1", "ERROR line 1: a missing operand cannot be converted"},
    {"method call with parentheses", "x = foo(1)", "ERROR line 1: the method call foo cannot be converted"},
    {"command call", "x = 1\nputs x", "ERROR line 2: the method call puts cannot be converted"},
    {"command call with a string", "require 'Win32API'",
     "ERROR line 1: the method call require cannot be converted"},
    {"question method on its own", "x = y?", "ERROR line 1: the method y? cannot be converted"},
    {"or-assignment", "x ||= 1", "ERROR line 1: the assignment ||= cannot be converted"},
    {"power assignment", "x **= 2", "ERROR line 1: the assignment **= cannot be converted"},
    {"global assignment", "$x = 1", "ERROR line 1: assigning the global variable $x cannot be converted"},
    {"chained assignment", "x = y = 1", "ERROR line 1: '=' after a statement cannot be converted"},
    {"attribute assignment", "x.y = 1", "ERROR line 1: '=' after a statement cannot be converted"},
    {"constant", "x = Foo", "ERROR line 1: the constant Foo cannot be converted"},
    {"constant assignment", "Big = 1", "ERROR line 1: the constant Big cannot be converted"},
    {"scope", "x = A::B", "ERROR line 1: the constant A cannot be converted"},
    {"new on its own", "x = Foo.new", "ERROR line 1: Foo.new on its own cannot be converted"},
    {"new with arguments", "x = Foo.new(1).a", "ERROR line 1: Foo.new with arguments cannot be converted"},
    {"profile method with arguments", "x = Foo.new.a(1)",
     "ERROR line 1: the profile method a with arguments cannot be converted"},
    {"chained equality", "x = a == b != c", "ERROR line 1: a chained comparison cannot be converted"},
    {"match", "x = a =~ b", "ERROR line 1: the operator =~ cannot be converted"},
    {"case equality", "x = a === b", "ERROR line 1: the operator === cannot be converted"},
    {"spaceship", "x = a <=> b", "ERROR line 1: the operator <=> cannot be converted"},
    {"power", "x = 2 ** 3", "ERROR line 1: the operator ** cannot be converted"},
    {"power of a negative literal", "x = -2 ** 2", "ERROR line 1: the operator ** cannot be converted"},
    {"range", "x = 1..5", "ERROR line 1: the operator .. cannot be converted"},
    {"scope on a name", "x = a::b", "ERROR line 1: the operator :: cannot be converted"},
    {"call on nothing", "x = a.(1)", "ERROR line 1: '.(' cannot be converted"},
    {"adjacent strings", "x = 'a' \"b\"", "ERROR line 1: adjacent string literals cannot be converted"},
    {"loop", "while a\nend", "ERROR line 1: the keyword 'while' cannot be converted"},
    {"stray end", "x = 1\nend", "ERROR line 2: the keyword 'end' cannot be converted"},
    {"missing end", "if a\n  x = 1\n", "ERROR line 3: a missing 'end' cannot be converted"},
    {"condition without then", "if (a) x = 1 end", "ERROR line 1: 'x' after a condition cannot be converted"},
    {"elsif in unless", "unless a\nx\nelsif b\ny\nend", "ERROR line 3: 'elsif' cannot be converted"},
    {"two expressions", "x = 1 2", "ERROR line 1: '2' after a statement cannot be converted"},
    {"statement after end on its line", "if a then b end c",
     "ERROR line 1: 'c' after a statement cannot be converted"},
    {"closing parenthesis too many", "x = 1)", "ERROR line 1: ')' after a statement cannot be converted"},
    {"missing closing parenthesis in arguments", "x = a.round(1 2)", "ERROR line 1: '2' cannot be converted"},
    {"ternary without colon", "x = a ? 1 2", "ERROR line 1: '2' cannot be converted"},
    {"lexer message comes through", "x = @y", "ERROR line 1: instance variables cannot be converted"},
};
INSTANTIATE_TEST_SUITE_P(Refused, RubyParse, testing::ValuesIn(kRefused));

TEST(RubyParser, StatementsCarryTheirLine) {
  std::vector<RubyStmt> program;
  std::string error;
  // The two leading blank lines are counted, the comment takes a line of its own, and the sum
  // broken after "(1 +" spans two lines.
  ASSERT_TRUE(ParseRuby("\n\nx = 1\n# note\nif a\n  y = (1 +\n 2)\nend\nz = 3 if b", program, error))
      << error;
  // Four top-level statements: the assignment, the comment, the if and the modifier if.
  ASSERT_EQ(program.size(), 4u);
  EXPECT_EQ(program[0].line, 3);
  EXPECT_EQ(program[1].line, 4);
  EXPECT_EQ(program[2].line, 5);
  ASSERT_EQ(program[2].bodies.size(), 1u);
  EXPECT_EQ(program[2].bodies[0][0].line, 6);
  EXPECT_EQ(program[3].line, 9);
  // A modifier if and the statement it wraps both carry the line they share.
  EXPECT_EQ(program[3].bodies[0][0].line, 9);
}

// Each way of nesting meets the depth limit with a message instead of exhausting the stack.
TEST(RubyParser, DeepNestingIsRefusedNotOverflowed) {
  auto repeat = [](const std::string& part, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += part;
    return out;
  };
  // 100000 levels are far beyond what the parser accepts. Each source nests a single construct:
  // parentheses, spaced minus, !, not, right-nested ternaries, call arguments and if blocks.
  constexpr int kDeep = 100000;
  const std::string nested[] = {
      "x = " + repeat("(", kDeep) + "1" + repeat(")", kDeep),
      "x = " + repeat("- ", kDeep) + "1",
      "x = " + repeat("!", kDeep) + "a",
      "x = " + repeat("not ", kDeep) + "a",
      "x = " + repeat("a ? b : ", kDeep) + "c",
      "x = " + repeat("a.round(", kDeep) + "1" + repeat(")", kDeep),
      repeat("if a\n", kDeep) + repeat("end\n", kDeep),
  };
  for (const std::string& source : nested) {
    std::vector<RubyStmt> program;
    std::string error;
    // Only the first 12 characters of the source label a failure, because the full source runs to
    // hundreds of thousands of characters.
    EXPECT_FALSE(ParseRuby(source, program, error)) << source.substr(0, 12);
    EXPECT_NE(error.find("nesting this deep cannot be converted"), std::string::npos) << error;
  }
  // Depths that real calculations reach are fine.
  std::vector<RubyStmt> program;
  std::string error;
  // Both 50 parentheses and 50 if blocks must still parse, so the depth limit lies somewhere
  // between 50 and 100000; program and error are reused here, which relies on the behaviour tested
  // next.
  EXPECT_TRUE(ParseRuby("x = " + repeat("(", 50) + "1" + repeat(")", 50), program, error)) << error;
  EXPECT_TRUE(ParseRuby(repeat("if a\n", 50) + repeat("end\n", 50), program, error)) << error;
}

TEST(RubyParser, EachRunStartsAfresh) {
  // The vector starts with two statements and error starts with text, to show that a successful
  // parse replaces the vector and clears the error rather than appending to them.
  std::vector<RubyStmt> program(2);
  std::string error = "old";
  ASSERT_TRUE(ParseRuby("x = 1", program, error));
  EXPECT_EQ(program.size(), 1u);
  EXPECT_EQ(error, "");
  // A failing parse after a successful one leaves exactly its own message, with nothing carried
  // over.
  EXPECT_FALSE(ParseRuby("x = ", program, error));
  EXPECT_EQ(error, "line 1: a missing operand cannot be converted");
}

}  // namespace
}  // namespace quadrata
