#pragma once

#include <string>

#include "model/form_document.h"

namespace quadrata {

// Writes the form as one PDF for the forms runtime to `outputPath`: the form's PDF with, in its
// catalog, "/Ostrello" (the form XML, then the Ruby script as a "<?ruby ... ?>" block when there is
// one), "/DropColor" and "/Calibrate" ("true" when the form asks for them and the PDF does not set
// them yet), "/Watermark" and the first page's note where the form's differ from the PDF's, and the
// information entry "/OriginalFilename". False when the PDF cannot be read or the file not written.
bool WriteRuntimePdf(const FormDocument& doc, const std::string& outputPath);

}  // namespace quadrata
