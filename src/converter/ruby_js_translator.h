#pragma once

#include <set>
#include <string>
#include <string_view>

namespace quadrata {

// Translates the Ruby calculations of a form into JavaScript statements for the calculations section
// of a JavaScript form: each line indented with three TABs (more inside blocks) and ended with CR LF,
// preceded by the helper functions the statements call. Values are typed as Ruby types them, so that
// the JavaScript computes and prints what the Ruby printed; anything whose meaning cannot be carried
// over exactly is refused. boxNames are the form's boxes, which the script knows as text variables.
//
// Supported: assignments and += -= *= /= %= to names; integer, float, string, true, false, nil
// literals; + - * / % and unary minus; == != < <= > >=; && || ! and or not; if/elsif/else/unless/end,
// the modifiers "if" and "unless", the ternary; to_f, to_i, to_s, round, round(n), abs; "%0.Nf" % v and
// $CUR % v; print "name", value; Individual.new.first_name and the other profiles; # comments.
//
// False with a message naming the line and the construct when the text cannot be translated.
bool TranslateRubyCalculations(std::string_view ruby, const std::set<std::string>& boxNames, std::string& js,
                               std::string& error);

}  // namespace quadrata
