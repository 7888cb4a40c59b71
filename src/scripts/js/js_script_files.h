#pragma once

#include <string>

#include "model/form_document.h"

namespace quadrata {

// Makes a JavaScript file from disk the form's script, kept as read; a normalised copy reloads the
// calculated flags and the calc-controlled list. False, with the document unchanged, when the file
// cannot be opened, is empty or cannot be read whole.
bool ImportJsCalculations(FormDocument& doc, const std::string& path);

// Writes the built script (without box values) to path. False when no form is open, the form is not
// a JavaScript form, or the file cannot be written.
bool ExportJsScript(FormDocument& doc, const std::string& path);

}  // namespace quadrata
