#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/form_document.h"

namespace quadrata {

// Landmarks of a JavaScript calculation script. The generated ones stand on lines of their own,
// indented by three TABs.
inline constexpr std::string_view kJsFieldDataLandmark = "// ***** Field Data *****";
inline constexpr std::string_view kJsFieldDataRegionStart = "// #region Field Data //";
inline constexpr std::string_view kJsFieldDataRegionEnd = "// #endregion Field Data";
inline constexpr std::string_view kJsCalculationsLandmark = "// ***** Calculations *****";
inline constexpr std::string_view kJsCidRegionStart = "// #region CID Calculations //";
inline constexpr std::string_view kJsCidRegionEnd = "// #endregion CID Calculations //";
inline constexpr std::string_view kJsOldCidStart = "var MAX_CID_CHECK =";
inline constexpr std::string_view kJsEndCidMarker = "// ***** End Company Identifier Calculations *****";

// The script a new JavaScript form starts from (the "TEMPLATE" resource); empty when it cannot be read.
std::string TemplateScriptText();

// The complete JavaScript script of the form. Starts from the stored script (or, when there is none,
// from the Ruby conversion or the template), rewrites the attribute block, the field data, the
// company-identifier region and the precision. fullData stores every box's value first and writes
// the calc-controlled line (for running the script outside the forms runtime). Changes nothing:
// PrepareForJsBuild brings the form in step with its script first.
std::string BuildJsScript(const FormDocument& doc, bool fullData);

// The lines of the field-data region.
std::string BuildJsFieldData(const FormDocument& doc, bool fullData);

// Brings the form in step with the script a build starts from: the anchor box, the calculated
// flags from the script's assignments, and the calc-controlled list when the script still carries
// its line (an imported script may).
void PrepareForJsBuild(FormDocument& doc);

// Strips the generated regions from script (field data, company-identifier region, calc-controlled
// line), marks calculated boxes and reloads the calc-controlled list from the line when there is one.
// False, with nothing done, for an empty script.
bool NormalizeJsScript(FormDocument& doc, std::string& script);

// NormalizeJsScript on the form's stored script.
bool NormalizeStoredJsScript(FormDocument& doc);

// Clears every name's calculated flag, then sets it for the visible, editable text boxes that the
// script assigns.
void MarkJsCalculatedBoxes(FormDocument& doc, std::string_view script);

// The calc-controlled list as a stored script declares it through its attribute block: the boxes the
// calculations assign whose entry still reads calculated "false". Marks calculated boxes on the way.
void RebuildCalcControlledList(FormDocument& doc, std::string_view script);

// The names the script assigns, in script order: each name that starts with a lower-case letter, opens
// a line (after TABs and blanks) and is followed by "=" or a compound assignment operator. A line that
// starts with an equality test ("x == 1") counts too.
std::vector<std::string_view> JsAssignedNames(std::string_view script);

// Where the first calc-controlled line ("var calc_controlled = [...];") stands: [start, end) covers the
// line with up to two line-end characters, items is the text between its brackets.
struct JsCalcControlledLine {
  size_t start = 0;
  size_t end = 0;
  std::string_view items;
};
std::optional<JsCalcControlledLine> FindJsCalcControlledLine(std::string_view script);

// The position of the digits of the first "var precision = N" declaration, with their count in
// length; npos when the script declares no precision.
size_t FindJsPrecision(std::string_view script, size_t& length);

// The body of a double-quoted JavaScript literal holding text: CR and LF each written as "\r",
// quotes and backslashes escaped, DEL dropped.
std::string EscapeJsLiteral(std::string_view text);

// The position just after the line end at or after from. A last line without a line end gets a
// CR LF first, so that what is inserted there starts a line of its own.
size_t StartOfNextLine(std::string& script, size_t from);

}  // namespace quadrata
