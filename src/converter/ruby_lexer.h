#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quadrata {

// One token of the Ruby subset that calculations are written in.
struct RubyToken {
  enum class Kind {
    Newline,
    Integer,
    Float,
    String,
    Identifier,
    Constant,
    Global,
    Keyword,
    Operator,
    Comment,
    End
  };
  Kind kind = Kind::End;
  std::string text;  // source text; for String the decoded bytes; for Comment the text after "#"
  int line = 1;
  bool spaceBefore = false;  // blank or TAB right before the token
};

// Splits calculations into tokens. Line ends inside parentheses, after an operator or comma, before a
// line that starts with ".", and after a backslash are not tokens, as Ruby joins those lines. False with
// a message for text that is not part of the subset (string interpolation, regular expressions, ...).
bool TokenizeRuby(std::string_view source, std::vector<RubyToken>& tokens, std::string& error);

}  // namespace quadrata
