#pragma once

#include <string>

#include "model/form_document.h"

namespace quadrata {

// Makes a Ruby file from disk the form's script. False, with the document unchanged, when the file
// cannot be opened, is empty or cannot be read whole.
bool ImportRubyCalculations(FormDocument& doc, const std::string& path);

// Writes the stored Ruby script as it stands (no rebuild) to path. False when no form is open or
// the file cannot be written.
bool ExportRubyScript(const FormDocument& doc, const std::string& path);

}  // namespace quadrata
