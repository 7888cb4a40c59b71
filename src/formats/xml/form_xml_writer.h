#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "model/form_document.h"

namespace quadrata {

// Appends the box's element as doc.xml holds it (links only when asked) and gives its length.
size_t WriteBoxXml(const Field& box, std::string& out, bool withLinks);
// The same element for a company-identifier box with value in place of its data, always as CDATA.
size_t WriteCidXmlWithValue(const CID& box, std::string& out, const std::string& value);

// The whole doc.xml text of the form as it stands ("" without boxes). With identifier values,
// company-identifier boxes carry them. Changes nothing: the anchor rule is the document's to apply.
std::string BuildFormXml(const FormDocument& doc, const std::optional<std::string>& identifier = std::nullopt,
                         const std::optional<std::string>& identifierVersion = std::nullopt);

// A box written with a font size of 0 shows "Font size is incorrect..." once per run and writer.
// Tests start each case from a fresh run with this.
void ResetFontSizeWarnings();

inline constexpr const char* kRequiredMessage = "This field must be filled in.";

}  // namespace quadrata
