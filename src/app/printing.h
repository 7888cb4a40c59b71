#pragma once

#include "view/form_printing.h"

class QPrinter;
class QWidget;

namespace quadrata {

class CPDFView;

inline constexpr const char* kNoPrintersError = "Error, no printer devices are loaded.";
inline constexpr const char* kPrinterNotFoundError = "Error, printer not found.";

// The request a print dialog's choices make for a form of pageCount pages showing currentPage.
PrintRequest RequestFromPrinter(const QPrinter& printer, int32_t pageCount, int32_t currentPage,
                                PrintWay way);

// The print commands: the print dialog (range 1 to the page count, no print to file, page numbers and
// selection only for forms of several pages), the resolution cap, then the job. Returns true unless the
// job was cancelled or failed; a dialog closed without printing ends silently.
bool RunPrintCommand(CPDFView& view, QWidget* parent, PrintWay way);

}  // namespace quadrata
