/*
 * Helpers that write model text into XML and turn Expat's UTF-8 back into the model's single-byte
 * text.
 */
#include "formats/xml/xml_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace quadrata {

namespace {
// Bytes 0x20 and up pass, including 0x7F and all high ISO-8859-1 bytes; only C0 controls other
// than TAB, LF and CR fail.
bool AllowedInXml(unsigned char c) { return c >= 0x20 || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

void AppendCData(std::string& out, std::string_view text) {
  out += "<![CDATA[";
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      out += "]]>&#13;<![CDATA[";
    } else if (c == '>' && out.size() >= 2 && out.compare(out.size() - 2, 2, "]]") == 0) {
      // The check looks at the output, so it sees "]]" that this text has just written: "a]]>b"
      // becomes <![CDATA[a]]]]><![CDATA[>b]]>.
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
        // A '>' needs no reference inside a quoted value and is copied as it is.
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
    size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0) {  // a stray continuation byte
      ++i;
      continue;
    }
    // The lead byte's payload bits are 0x1F for two bytes, 0x0F for three and 0x07 for four. C3 A9
    // gives (0x03 << 6) | 0x29 = 0xE9.
    uint32_t code = c & (0x3F >> extra);
    size_t j = 1;
    for (; j <= extra && i + j < length && (s[i + j] & 0xC0) == 0x80; ++j)
      code = (code << 6) | (s[i + j] & 0x3F);
    // A sequence cut short by a non-continuation byte or by the end is dropped. Only the bytes
    // already read are skipped, so the next lead byte is still decoded.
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
