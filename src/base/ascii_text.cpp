/*
 * Converts between 32-bit tenths and their decimal text, and parses integers the way atoi would,
 * with results clamped to the int32 range instead of overflowing. Both parsers skip blanks and a
 * sign themselves, and ParseTenths falls back to strtod only for text with an exponent or with no
 * digits.
 */
#include "base/ascii_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace quadrata {

void AppendTenths(std::string& out, int32_t tenths) {
  // Work on the magnitude as 64 bits so that INT32_MIN has one too.
  int64_t value = tenths;
  if (value < 0) {
    out += '-';
    value = -value;
  }
  std::string digits = std::to_string(value);
  // A single digit needs a leading zero so the point has an integer part before it: 5 becomes
  // "05", then "0.5"; 123 gives "12.3".
  if (digits.size() == 1) digits.insert(0, "0");
  digits.insert(digits.size() - 1, ".");
  out += digits;
}

std::string FormatTenths(int32_t tenths) {
  std::string s;
  AppendTenths(s, tenths);
  return s;
}

namespace {
int32_t Clamp32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int32_t ParseDecimal(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t value = 0;
  for (; IsDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    // The cut at 2^32 keeps value far below the int64 limit, and any such number still clamps to
    // the int32 maximum.
    if (value > (int64_t{1} << 32)) break;  // far past the clamp; stop before overflow
  }
  return Clamp32(negative ? -value : value);
}

int32_t ParseTenths(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t value = 0;
  bool anyDigit = false;
  for (; IsDigit(*p); ++p) {
    anyDigit = true;
    // Past 2^40 further digits are dropped; the clamp at the end gives the same int32 maximum
    // either way.
    if (value < (int64_t{1} << 40)) value = value * 10 + (*p - '0');
  }
  // The integer part becomes tenths and only the first decimal digit is added: "12.34" gives 120,
  // then 123.
  value *= 10;
  if (*p == '.') {
    ++p;
    if (IsDigit(*p)) {
      anyDigit = true;
      value += *p - '0';
      while (IsDigit(*p)) ++p;  // further digits only ever truncate away
    }
  }
  if (*p == 'e' || *p == 'E' || !anyDigit) {
    // Not plain decimal text: read it the general way.
    errno = 0;
    double d = std::strtod(text, nullptr);
    // Infinity and NaN read as 0.
    if (!std::isfinite(d)) return 0;
    double scaled = std::trunc(d * 10.0);
    if (scaled > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (scaled < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
  }
  return Clamp32(negative ? -value : value);
}

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace quadrata
