#pragma once

#include <set>
#include <string>

namespace quadrata {

// The JavaScript functions a converted script carries so that it computes what the Ruby did: Ruby's
// own number parsing, printing, rounding and integer division, which JavaScript does differently.
enum class RubyJsHelper {
  ToF,
  ToI,
  FloatToS,
  IntToS,
  IntMul,
  IntDiv,
  IntMod,
  FloatMod,
  FloatToI,
  Round,
  FormatF
};

// The function name a call site uses, for example "rb_to_f".
const char* RubyJsHelperName(RubyJsHelper helper);

// The definitions of the helpers in use, each line indented with three TABs and ended with CR LF.
std::string RubyJsHelperDefinitions(const std::set<RubyJsHelper>& used);

}  // namespace quadrata
