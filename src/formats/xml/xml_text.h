#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quadrata {

// Appends text as CDATA. Text that cannot stand in one CDATA section is written so that any XML
// reader returns it unchanged: "]]>" is split over two sections and a carriage return, which readers
// would turn into a line feed, becomes a character reference between sections. Characters XML cannot
// hold at all (C0 controls other than TAB, LF and CR) are left out.
void AppendCData(std::string& out, std::string_view text);

// Appends ` name="value"`, with the characters that would end or break the value written as
// references. Plain values are copied byte for byte.
void AppendAttribute(std::string& out, std::string_view name, std::string_view value);

// Expat hands every text over as UTF-8; the model holds ISO-8859-1. Characters U+0000-U+00FF become
// their byte; others, which have no single-byte form, are dropped, as are malformed sequences.
void AppendUtf8AsLatin1(std::string& out, const char* utf8, size_t length);
std::string Utf8ToLatin1(std::string_view utf8);

// Escapes & < > " ' as entities, for names that end up inside markup (the provisional form reference).
std::string EscapeXmlSpecials(std::string_view text);

}  // namespace quadrata
