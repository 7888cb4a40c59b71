#pragma once

#include <cstddef>
#include <string_view>

namespace quadrata {

// Steps of the hand-written scanners that take JavaScript scripts apart. The character classes are
// those of the C locale, in which the regular expressions the scanners stand for were matched.

// "\s": blank, TAB, LF, VT, FF and CR.
inline bool IsScriptSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline bool IsScriptDigit(char c) { return c >= '0' && c <= '9'; }

// The first position from at on whose character is not one of is (the text's size when there is none).
template <typename Predicate>
size_t SkipForward(std::string_view text, size_t at, Predicate is) {
  while (at < text.size() && is(text[at])) ++at;
  return at;
}

// The position after the last character before at that is not one of is (0 when there is none).
template <typename Predicate>
size_t SkipBack(std::string_view text, size_t at, Predicate is) {
  while (at > 0 && is(text[at - 1])) --at;
  return at;
}

// Whether the character at at is c; false past the end.
inline bool CharAt(std::string_view text, size_t at, char c) { return at < text.size() && text[at] == c; }

}  // namespace quadrata
