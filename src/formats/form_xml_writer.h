#pragma once

namespace quadrata {

// The box elements are written by each box's WriteXml and the whole text by
// FormDocument::BuildFormXml; both are defined in form_xml_writer.cpp.

// A box written with a font size of 0 shows "Font size is incorrect..." once per run and writer.
// Tests start each case from a fresh run with this.
void ResetFontSizeWarnings();

inline constexpr const char* kRequiredMessage = "This field must be filled in.";

}  // namespace quadrata
