#pragma once

#include <string>
#include <string_view>

#include "model/form_document.h"

namespace quadrata {

// Section markers of a Ruby calculation script, each at the start of a line.
inline constexpr std::string_view kRubyCodeFixesMarker = "# ***** Code Fixes *****";
inline constexpr std::string_view kRubyProfileClassesMarker = "# ***** Profile Classes *****";
inline constexpr std::string_view kRubyFieldDataMarker = "# ***** Field Data *****";
inline constexpr std::string_view kRubyCalculationsMarker = "# ***** Calculations *****";
inline constexpr std::string_view kRubyEndCidMarker = "# ***** End Company Identifier Calculations *****";

// The output separators every printing calculation relies on, as Ruby source text.
inline constexpr std::string_view kRubyFieldSeparatorLine = R"($,="\x02")";
inline constexpr std::string_view kRubyRecordSeparatorLine = R"($\="\x03\n")";
inline constexpr std::string_view kRubyRequireWin32Api = "require 'Win32API'";

// The preamble and the String fixes that open every built script.
std::string_view RubyPreamble();
std::string_view RubyCodeFixes();

// The complete Ruby script of the form. fullData writes one assignment per box and all six profile
// classes (for running the script); without it the field data holds only its header and only the
// profile classes the calculations use (what the form file stores). Changes nothing: the caller
// applies the anchor rule first when the form may be out of step with it.
std::string BuildRubyScript(const FormDocument& doc, bool fullData);

// The field-data section with one assignment per box.
std::string BuildRubyFieldData(const FormDocument& doc);

// The calculations as they are built into a script beside a company-identifier block (or beside
// none): the separators and the Win32API require live in the block when there is one.
std::string FitRubyCalculations(std::string calculations, bool hasCidBlock);

// The designer's calculations held in a stored or edited script. Sets or clears the document's
// company-identifier check setting from the script's block.
std::string ExtractRubyCalculations(FormDocument& doc, std::string_view script);

// Sets the calculated and overridden flags of the names the script's calculations assign. True when
// the script has both the profile-classes and the calculations marker (and so was looked at).
bool MarkRubyCalculatedBoxes(FormDocument& doc, std::string_view script);

// Clears the calculated and overridden flags of every name, before a fresh marking.
void ClearCalculatedFlags(FormDocument& doc);

// The Ruby text the box clipboard carries: the script skeleton around the user calculations, or
// empty when there are none.
std::string BuildClipboardRubyScript(const FormDocument& doc);

// Removes blanks, TABs, CRs and LFs from the front or the end of text.
void TrimLeadingBlanks(std::string& text);
void TrimTrailingBlanks(std::string& text);

// The Ruby literal body of text: every apostrophe and every backslash preceded by a backslash.
std::string EscapeRubyLiteral(std::string_view text);

}  // namespace quadrata
