/*
 * Turns the print dialog's choices into a PrintRequest and runs the print command around it.
 * RunPrintCommand checks for pages and printers, shows the dialog limited to the form's pages,
 * caps the resolution to one the printer offers, then builds the request with RequestFromPrinter
 * and hands it to PrintForm. Every way out before the job returns false, with a message only for
 * missing or invalid printers.
 */
#include "app/printing.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <vector>

#include "model/prompter.h"
#include "view/pdf_view.h"

namespace quadrata {

PrintRequest RequestFromPrinter(const QPrinter& printer, int32_t pageCount, int32_t currentPage,
                                PrintWay way) {
  PrintRequest request;
  // AllPages keeps this default; Selection and CurrentPage both become Selection, and
  // ResolvePageSpan gets the current page as well as the from and to pages to settle the span.
  PrintRangeKind kind = PrintRangeKind::All;
  switch (printer.printRange()) {
    case QPrinter::AllPages:
      break;
    case QPrinter::PageRange:
      kind = PrintRangeKind::Pages;
      break;
    case QPrinter::Selection:
    case QPrinter::CurrentPage:
      kind = PrintRangeKind::Selection;
      break;
  }
  request.pages = ResolvePageSpan(pageCount, kind, printer.fromPage(), printer.toPage(), currentPage);
  // Qt keeps one copy count for the dialog and the device.
  request.copies = TotalCopies(printer.copyCount(), 1);
  request.collate = printer.collateCopies();
  request.way = way;
  return request;
}

bool RunPrintCommand(CPDFView& view, QWidget* parent, PrintWay way) {
  const int32_t pageCount = view.PageCount();
  // A form with no pages never opens the dialog and returns false without a message.
  if (pageCount < 1) return false;
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    CurrentPrompter().Show(kNoPrintersError, "Error Message");
    return false;
  }
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, parent);
  // Dialog and printer both get 1 to pageCount and AllPages is preset, so an untouched dialog
  // prints the whole form.
  dialog.setMinMax(1, pageCount);
  printer.setFromTo(1, pageCount);
  printer.setPrintRange(QPrinter::AllPages);
  QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintCollateCopies;
  // Page range, selection and current page are offered only for forms of two or more pages; a
  // one-page form gets collation alone.
  if (pageCount > 1) {
    options |= QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection |
               QAbstractPrintDialog::PrintCurrentPage;
  }
  dialog.setOptions(options);
  if (dialog.exec() != QDialog::Accepted) return false;
  // An accepted dialog can still leave a printer that is not valid; that is reported instead of
  // printed.
  if (!printer.isValid()) {
    CurrentPrompter().Show(kPrinterNotFoundError, "Error Message");
    return false;
  }

  std::vector<int32_t> offered;
  for (int dpi : QPrinterInfo(printer).supportedResolutions()) offered.push_back(dpi);
  // CapPrintResolution chooses from the resolutions the printer reports; the printer is changed
  // only when the result differs.
  const int32_t dpi = CapPrintResolution(printer.resolution(), offered);
  if (dpi != printer.resolution()) printer.setResolution(dpi);

  const PrintRequest request = RequestFromPrinter(printer, pageCount, view.CurrentPage(), way);
  // An empty span ends quietly, and only a PrintForm result of Printed counts as success.
  if (request.pages.Count() < 1) return false;
  return PrintForm(view, printer, request, parent) == PrintResult::Printed;
}

}  // namespace quadrata
