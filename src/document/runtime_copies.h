#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "model/form_document.h"

namespace quadrata {

// The forms runtime's other way to take a form: copies of the form file beside it, named
// "NAME-TAM.zip" and "NAME-TRK.zip" (and "NAME-SLT.zip" for a third form text, which this designer
// never holds), each with the form XML and the scripts as they stand now. The form file itself is
// left alone. `paths` receives the copies made; on failure none is left.
Status WriteRuntimeCopies(const FormDocument& doc, std::vector<std::string>& paths);

}  // namespace quadrata
