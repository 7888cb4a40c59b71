#pragma once

#include <string>

#include "model/form_document.h"

namespace quadrata {

// Gives a Ruby form the JavaScript script converted from its calculations, as the converter mode says:
// the script is stored, its calc-controlled list rebuilt, it is normalised, and the form counts as
// changed. True when the form now holds the converted script; false when the mode (or the designer's
// answer) said not to convert or the conversion failed (shown through the prompter), the form then
// being unchanged.
bool ConvertRubyFormToJs(FormDocument& doc);

// The form's JavaScript script as BuildJsScript makes it, a Ruby form being converted first; without
// a conversion a Ruby form is built from the template.
std::string BuildFormJsScript(FormDocument& doc, bool fullData);

}  // namespace quadrata
