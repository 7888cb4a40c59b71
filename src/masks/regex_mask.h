#pragma once

#include <string>
#include <string_view>

namespace quadrata {

// Derives the fixed-length input mask of a validation pattern. In the mask "#" is any digit, "?" any
// letter, "A" a letter or digit, "&" any printable character, "\#", "\&" and "\?" the literal
// characters, and every other character itself. Returns false, with `mask` empty, when the pattern
// is empty, does not parse, or can match texts of different lengths (*, +, ?, unequal alternatives,
// bounds like {2,3}).
bool RegexToMask(std::string_view regex, std::string& mask);

}  // namespace quadrata
