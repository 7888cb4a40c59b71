#pragma once

#include <cstdint>
#include <functional>
#include <qpdf/QPDF.hh>
#include <string>

#include "pdf/pdf_document_table.h"

namespace TamXPdf {

// Writes a changed copy of an open document to `outputPath`; the open document itself stays as it
// is. `accept` looks at the document under its lock first (false refuses); `edit` changes a separate
// parse of the document's current bytes and may throw. The copy is written to a scratch file in the
// output's folder and renamed over the output, so a failure leaves no partial file.
bool WriteEditedCopy(uint32_t handle, const std::string& outputPath,
                     const std::function<bool(PdfDocument&)>& accept, const std::function<void(QPDF&)>& edit);

}  // namespace TamXPdf
