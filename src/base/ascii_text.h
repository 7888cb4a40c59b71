#pragma once

#include <cstdint>
#include <string>

namespace quadrata {

// Tenths of a point as doc.xml writes them: one decimal, "-" for negatives (123 -> "12.3", -5 -> "-0.5").
std::string FormatTenths(int32_t tenths);
void AppendTenths(std::string& out, int32_t tenths);

// Reads a coordinate written in points back into tenths, truncated towards zero ("12.34" -> 123).
// Decimal text is converted exactly; other forms strtod accepts (exponents) go through floating point.
int32_t ParseTenths(const char* text);

// A decimal integer as atoi would read it (leading blanks, sign, digits), clamped to 32 bits.
int32_t ParseDecimal(const char* text);

// The text with A-Z turned into a-z and every other byte left as it is.
std::string AsciiLower(std::string text);

}  // namespace quadrata
