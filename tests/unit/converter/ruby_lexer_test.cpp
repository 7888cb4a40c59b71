// TokenizeRuby on the tricky corners of the calculations' Ruby: line joining, literals, words and what
// it refuses.
#include "converter/ruby_lexer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quadrata {
namespace {

using Kind = RubyToken::Kind;

// Short names for token kinds in the expectation strings; "?" covers values outside the enum.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Newline:
      return "nl";
    case Kind::Integer:
      return "int";
    case Kind::Float:
      return "float";
    case Kind::String:
      return "str";
    case Kind::Identifier:
      return "id";
    case Kind::Constant:
      return "const";
    case Kind::Global:
      return "global";
    case Kind::Keyword:
      return "kw";
    case Kind::Operator:
      return "op";
    case Kind::Comment:
      return "comment";
    case Kind::End:
      return "end";
  }
  return "?";
}

// Bytes outside printable ASCII, and the backslash, as \xHH, so that expectations show exactly what a
// string decoded to.
std::string Visible(const std::string& text) {
  // Bytes that are not printable ASCII, and the backslash, become \xHH with upper-case hex digits.
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      // Room for the backslash, the x, two hex digits and the terminator.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// The tokens as "kind:text" words, the closing End token left out (checked to be there).
std::string Tokens(const std::string& source) {
  std::vector<RubyToken> tokens;
  std::string error;
  // A refusal returns "ERROR " plus the message, which kRefused expects verbatim.
  if (!TokenizeRuby(source, tokens, error)) return "ERROR " + error;
  if (tokens.empty() || tokens.back().kind != Kind::End) return "NO END TOKEN";
  std::string out;
  // Stops one short of the end to leave out the End token; newline tokens are written without
  // text.
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += KindName(tokens[i].kind);
    if (tokens[i].kind != Kind::Newline) out += ":" + Visible(tokens[i].text);
  }
  return out;
}

struct TokenCase {
  const char* what;
  std::string source;
  std::string tokens;
};

// Lets gtest name a failing case by its label instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const TokenCase& c) { return out << c.what; }

class RubyTokens : public testing::TestWithParam<TokenCase> {};

TEST_P(RubyTokens, AreAsExpected) { EXPECT_EQ(Tokens(GetParam().source), GetParam().tokens); }

// A newline token appears only where a statement can end. Leading blank lines give none and a run
// of blank lines gives one. No line end follows an operator, a comma, and, or, not, ?, :, or a
// backslash, or falls inside parentheses, or comes before a line starting with ".". A line
// starting with ".." still ends the line before it, and "then" does not join lines.
const TokenCase kLineEnds[] = {
    {"empty", "", ""},
    {"statement per line", "x = 1\ny=2", "id:x op:= int:1 nl id:y op:= int:2"},
    {"blank lines fold into one line end", "\n\n a\n\n\n\tb\n\n", "id:a nl id:b nl"},
    {"CR LF", "a = 1\r\nb = 2\r\n", "id:a op:= int:1 nl id:b op:= int:2 nl"},
    {"after an operator", "x = 1 +\n  2", "id:x op:= int:1 op:+ int:2"},
    {"after a comma", "print 'a',\n b", "id:print str:a op:, id:b"},
    {"inside parentheses", "f = (1\n+\n2\n)\ny", "id:f op:= op:( int:1 op:+ int:2 op:) nl id:y"},
    {"after a closing parenthesis", "x = (1)\ny", "id:x op:= op:( int:1 op:) nl id:y"},
    {"before a line starting with a method call", "x = a\n  .round(2)",
     "id:x op:= id:a op:. id:round op:( int:2 op:)"},
    {"before a range is a line end", "x = a\n..b", "id:x op:= id:a nl op:.. id:b"},
    {"after a backslash", "x = a \\\n + b", "id:x op:= id:a op:+ id:b"},
    {"after a backslash and CR LF", "x = a \\\r\n + b", "id:x op:= id:a op:+ id:b"},
    {"after and, or, not", "a and\nb or\nnot\nc", "id:a kw:and id:b kw:or kw:not id:c"},
    {"after other keywords", "if a then\nb\nend", "kw:if id:a kw:then nl id:b nl kw:end"},
    {"after a ternary mark", "a ?\n1 :\n2", "id:a op:? int:1 op:: int:2"},
    {"semicolons are operators", "a;b", "id:a op:; id:b"},
};
INSTANTIATE_TEST_SUITE_P(LineEnds, RubyTokens, testing::ValuesIn(kLineEnds));

// Underscores are removed and the exponent letter is lower-cased in the token text; "1.round" and
// "1..5" show that a dot is not taken as part of a number unless a digit follows it.
const TokenCase kNumbers[] = {
    {"zero", "0", "int:0"},
    {"underscores dropped", "1_000_000", "int:1000000"},
    {"float", "3.25", "float:3.25"},
    {"zero point", "0.5", "float:0.5"},
    {"exponent", "1e5", "float:1e5"},
    {"signed exponent, upper case", "2.5E-3", "float:2.5e-3"},
    {"underscores in a float", "1_0.2_5e1_0", "float:10.25e10"},
    {"a method on an integer", "1.round", "int:1 op:. id:round"},
    {"range of integers", "1..5", "int:1 op:.. int:5"},
    {"minus is an operator", "-2", "op:- int:2"},
};
INSTANTIATE_TEST_SUITE_P(Numbers, RubyTokens, testing::ValuesIn(kNumbers));

// Single quotes keep every escape but \' and \\. Double quotes decode them: \x takes at most two
// hex digits, octal escapes take at most three digits and keep the value to one byte so a fourth
// digit is plain text, and an unknown escape gives its character.
const TokenCase kStrings[] = {
    {"empty", "''", "str:"},
    {"single quotes keep escapes", "'a\\nb\\tc'", "str:a\\x5Cnb\\x5Ctc"},
    {"single quotes: quote and backslash", "'it\\'s c:\\\\x'", "str:it's c:\\x5Cx"},
    {"double quotes decode escapes", "\"a\\tb\\r\\n\\s\\e\\a\\b\\f\\v\"",
     "str:a\\x09b\\x0D\\x0A \\x1B\\x07\\x08\\x0C\\x0B"},
    {"hex and octal escapes", "\"\\x41\\x4g\\101\\0\\7777\"", "str:A\\x04gA\\x00\\xFF7"},
    {"unknown escapes give the character", "\"\\q\\\"\\8\"", "str:q\"8"},
    {"escaped interpolation is text", "\"\\#{x}\"", "str:#{x}"},
    {"hash without brace is text", "\"a#b#\"", "str:a#b#"},
    {"interpolation marks in single quotes are text", "'#{x}'", "str:#{x}"},
    {"backslash line end inside double quotes", "\"a\\\nb\"", "str:ab"},
    {"raw line end kept", "'a\nb'", "str:a\\x0Ab"},
    {"the other quote inside", "\"it's\" + 'say \"hi\"'", "str:it's op:+ str:say \"hi\""},
};
INSTANTIATE_TEST_SUITE_P(Strings, RubyTokens, testing::ValuesIn(kStrings));

// Keywords match whole lower-case words only; an upper-case initial makes a constant and a leading
// underscore an identifier. A trailing ? or ! joins a method name unless "=" follows. A comment's
// text drops the "#" and the CR but keeps its spaces.
const TokenCase kWords[] = {
    {"keywords", "if elsif else unless end then and or not true false nil while until case when def do",
     "kw:if kw:elsif kw:else kw:unless kw:end kw:then kw:and kw:or kw:not kw:true kw:false kw:nil "
     "kw:while kw:until kw:case kw:when kw:def kw:do"},
    {"keywords only as whole words", "ifx end_date nil? then_ Nil IF self",
     "id:ifx id:end_date id:nil? id:then_ const:Nil const:IF id:self"},
    {"constants start upper case", "Individual _Low x9", "const:Individual id:_Low id:x9"},
    {"question and bang end method names", "a.empty? b.save!", "id:a op:. id:empty? id:b op:. id:save!"},
    {"but not before an equals sign", "x!=y", "id:x op:!= id:y"},
    {"globals", "$CUR $_x1 $SAFE", "global:$CUR global:$_x1 global:$SAFE"},
    {"comment keeps its text", "x = 1 # note: 2 \r\n", "id:x op:= int:1 comment: note: 2  nl"},
    {"comment lines", "#!a\n# b", "comment:!a nl comment: b"},
};
INSTANTIATE_TEST_SUITE_P(Words, RubyTokens, testing::ValuesIn(kWords));

// The longest operator wins, but "<<" has no operator of its own and lexes as two "<".
const TokenCase kOperators[] = {
    {"longest match first", "a**=b<=>c===d...e&&=f||=g<<=h>>=i",
     "id:a op:**= id:b op:<=> id:c op:=== id:d op:... id:e op:&&= id:f op:||= id:g op:<<= id:h op:>>= id:i"},
    {"two characters", "a**b==c!=d>=e<=f&&g||h",
     "id:a op:** id:b op:== id:c op:!= id:d op:>= id:e op:<= id:f "
     "op:&& id:g op:|| id:h"},
    {"compound assignments", "a+=1;b-=1;c*=1;d/=1;e%=1",
     "id:a op:+= int:1 op:; id:b op:-= int:1 op:; id:c op:*= int:1 op:; id:d op:/= int:1 op:; id:e op:%= "
     "int:1"},
    {"match and scope", "a=~b !~c::D", "id:a op:=~ id:b op:!~ id:c op::: const:D"},
    {"single characters", "(a+b-c*d/e%f<g>h)!i ? j:k",
     "op:( id:a op:+ id:b op:- id:c op:* id:d op:/ id:e op:% "
     "id:f op:< id:g op:> id:h op:) op:! id:i op:? id:j op:: id:k"},
    {"shift is two comparisons", "a << b", "id:a op:< op:< id:b"},
};
INSTANTIATE_TEST_SUITE_P(Operators, RubyTokens, testing::ValuesIn(kOperators));

// Each error names the physical line of the offending token, counting lines ended by a backslash
// and lines inside strings; an unterminated string reports the line where it starts.
const TokenCase kRefused[] = {
    {"interpolation", "x = 1\ny = \"a#{x}\"", "ERROR line 2: string interpolation cannot be converted"},
    {"instance interpolation", "\"#@x\"", "ERROR line 1: string interpolation cannot be converted"},
    {"global interpolation", "\"#$x\"", "ERROR line 1: string interpolation cannot be converted"},
    {"=begin", "x = 1\n=begin\nnote\n=end", "ERROR line 2: =begin comments cannot be converted"},
    {"indented =begin", "  =begin\n=end", "ERROR line 1: =begin comments cannot be converted"},
    {"hex number", "x = 0x1F",
     "ERROR line 1: a number with a leading zero or a base prefix cannot be converted"},
    {"octal number", "x = 010",
     "ERROR line 1: a number with a leading zero or a base prefix cannot be converted"},
    {"number suffix", "x = 3r", "ERROR line 1: the number suffix 'r' cannot be converted"},
    {"exponent without digits", "x = 1e", "ERROR line 1: the number suffix 'e' cannot be converted"},
    {"doubled underscore", "x = 1__0", "ERROR line 1: the number suffix '_' cannot be converted"},
    {"unterminated string", "a\nx = 'abc\n\n", "ERROR line 2: an unterminated string cannot be converted"},
    {"string ending in a backslash", "x = \"abc\\",
     "ERROR line 1: an unterminated string cannot be converted"},
    {"unicode escape", "\"\\u00e9\"", "ERROR line 1: the string escape \\u cannot be converted"},
    {"control escape", "\"\\cA\"", "ERROR line 1: the string escape \\c cannot be converted"},
    {"meta escape", "\"\\M-a\"", "ERROR line 1: the string escape \\M cannot be converted"},
    {"hex escape without digits", "\"\\xZ\"", "ERROR line 1: an invalid \\x escape cannot be converted"},
    {"instance variable", "@x = 1", "ERROR line 1: instance variables cannot be converted"},
    {"bare dollar", "a\nb = $", "ERROR line 2: the global variable $ cannot be converted"},
    {"punctuation global", "$, = 'x'", "ERROR line 1: the global variable $, cannot be converted"},
    {"array", "x = [1]", "ERROR line 1: the character '[' cannot be converted"},
    {"block", "x = {}", "ERROR line 1: the character '{' cannot be converted"},
    {"bit and", "x = a & b", "ERROR line 1: the character '&' cannot be converted"},
    {"lone backslash", "x = a \\ b", "ERROR line 1: the character '\\' cannot be converted"},
    {"unclosed parenthesis", "x = f(1,\n2", "ERROR line 2: an unclosed parenthesis cannot be converted"},
    {"line counted across a backslash line end", "a \\\nb [",
     "ERROR line 2: the character '[' cannot be converted"},
    {"line counted across a string", "x = \"a\nb\"\ny = [",
     "ERROR line 3: the character '[' cannot be converted"},
};
INSTANTIATE_TEST_SUITE_P(Refused, RubyTokens, testing::ValuesIn(kRefused));

// spaceBefore tells "f (x)" from "f(x)" and "a -1" from "a - 1" to the parser.
TEST(RubyLexer, SpaceBeforeMarksBlanksTabsAndLineStarts) {
  std::vector<RubyToken> tokens;
  std::string error;
  ASSERT_TRUE(TokenizeRuby("f(a)\tg (b)\nx -1", tokens, error)) << error;
  std::string marks;
  for (const RubyToken& t : tokens) {
    // "|" marks the newline token, "S" a token after a blank, a tab or a line start, and "." one
    // that follows the previous token directly.
    if (t.kind != Kind::End) marks += t.text == "\n" ? "|" : t.spaceBefore ? "S" : ".";
  }
  // f ( a ) g ( b ) | x - 1
  EXPECT_EQ(marks, "....SS..|SS.");
}

TEST(RubyLexer, TokensCarryTheirLine) {
  std::vector<RubyToken> tokens;
  std::string error;
  ASSERT_TRUE(TokenizeRuby("a\n\n b = (1 +\n2)\r\n# c\nd \\\ne", tokens, error)) << error;
  std::string lines;
  for (const RubyToken& t : tokens) lines += std::to_string(t.line) + " ";
  // a nl b = ( 1 + 2 ) nl comment nl d e End
  EXPECT_EQ(lines, "1 1 3 3 3 3 3 4 4 4 5 5 6 7 7 ");
}

TEST(RubyLexer, EachRunStartsAfresh) {
  // The three default tokens and the old error must not survive: a successful run leaves only "x"
  // and End, and clears the error.
  std::vector<RubyToken> tokens(3);
  std::string error = "old";
  ASSERT_TRUE(TokenizeRuby("x", tokens, error));
  EXPECT_EQ(tokens.size(), 2u);
  EXPECT_EQ(error, "");
  // A failed run overwrites the error with the new message.
  EXPECT_FALSE(TokenizeRuby("@x", tokens, error));
  EXPECT_EQ(error, "line 1: instance variables cannot be converted");
}

}  // namespace
}  // namespace quadrata
