/*
 * Writes fixed-point numbers in tenths as text and reads them back, and holds the XML escaping and
 * UTF-8 to ISO-8859-1 helpers used for form files. Parsing never fails: bad text gives 0, and
 * out-of-range text gives a clamped 32-bit value.
 */
#include "formats/xml_text.h"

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
  // At least two digits are kept so that the point always has one before it: 5 gives "0.5", 0
  // gives "0.0", and -123 gives "-12.3".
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
    // Past 2^32 the value clamps either way, so later digits can be ignored without overflowing 64
    // bits.
    if (value > (int64_t{1} << 32)) break;  // far past the clamp; stop before overflow
  }
  // Parsing stops at the first non-digit: "12px" gives 12, "" and "-" give 0, and "99999999999"
  // gives INT32_MAX.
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
    // Past 2^40, digits are still consumed but no longer added; the result clamps anyway.
    if (value < (int64_t{1} << 40)) value = value * 10 + (*p - '0');
  }
  // The whole part becomes tenths before the one fractional digit is added: "12.34" gives 120 + 3
  // = 123, ".5" gives 5, and "3." gives 30.
  value *= 10;
  if (*p == '.') {
    ++p;
    if (IsDigit(*p)) {
      anyDigit = true;
      value += *p - '0';
      while (IsDigit(*p)) ++p;  // further digits only ever truncate away
    }
  }
  // Exponent form, or text with no digit at all, goes to strtod: "1.5e2" gives 1500, "inf" and
  // "nan" give 0, and text with no number gives 0.
  if (*p == 'e' || *p == 'E' || !anyDigit) {
    // Not plain decimal text: read it the general way.
    errno = 0;
    double d = std::strtod(text, nullptr);
    if (!std::isfinite(d)) return 0;
    // trunc rounds toward zero like the plain path, so -12.9 tenths becomes -12 on both paths.
    double scaled = std::trunc(d * 10.0);
    if (scaled > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (scaled < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
  }
  return Clamp32(negative ? -value : value);
}

namespace {
// Bytes 0x20 and up pass, so ISO-8859-1 letters are kept; C0 controls other than TAB, LF and CR
// are dropped.
bool AllowedInXml(unsigned char c) { return c >= 0x20 || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

void AppendCData(std::string& out, std::string_view text) {
  out += "<![CDATA[";
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      out += "]]>&#13;<![CDATA[";
    } else if (c == '>' && out.size() >= 2 && out.compare(out.size() - 2, 2, "]]") == 0) {
      // The check looks at what was just written, so "]]>" in the text is split into "]]" at the
      // end of one section and ">" at the start of the next.
      out += "]]><![CDATA[>";
    } else if (AllowedInXml(c)) {
      out += static_cast<char>(c);
    }
  }
  out += "]]>";
}

void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  for (char ch : value) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "&quot;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      // Readers turn these into blanks inside attribute values unless they are references.
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        if (AllowedInXml(c)) out += ch;
    }
  }
  out += '"';
}

void AppendUtf8AsLatin1(std::string& out, const char* utf8, size_t length) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  size_t i = 0;
  while (i < length) {
    // Nearly all text is ASCII: copy runs of it at once.
    size_t run = i;
    while (run < length && s[run] < 0x80) ++run;
    if (run > i) {
      out.append(utf8 + i, run - i);
      i = run;
      continue;
    }
    unsigned char c = s[i];
    // Lead bytes 0xC0 to 0xDF take one continuation byte, 0xE0 to 0xEF take two, and 0xF0 and up
    // take three; bytes 0x80 to 0xBF start nothing.
    size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0) {  // a stray continuation byte
      ++i;
      continue;
    }
    uint32_t code = c & (0x3F >> extra);
    size_t j = 1;
    for (; j <= extra && i + j < length && (s[i + j] & 0xC0) == 0x80; ++j)
      code = (code << 6) | (s[i + j] & 0x3F);
    // C3 A9 gives 0xE9. E2 82 AC gives 0x20AC, which is above 0xFF, so it is dropped after its
    // three bytes are skipped.
    if (j == extra + 1 && code <= 0xFF) out += static_cast<char>(code);
    i += j;
  }
}

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  AppendUtf8AsLatin1(out, utf8.data(), utf8.size());
  return out;
}

std::string EscapeXmlSpecials(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace quadrata
