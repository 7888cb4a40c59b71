/*
 * Prints a range of a form's pages with the boxes drawn over each page. It either hands the job to
 * the PDF library through two callbacks or rasterizes each page and paints it here. PrintForm
 * checks the range, sets the printer to one copy over the full page, and runs one PrintSession for
 * either way of printing. The session owns the progress dialog, the metrics cache and the paper
 * tracker. Before every page BeforePage handles cancelling and sets the paper, and then DrawBoxes
 * draws the page's boxes and grid over the page image.
 */
#include "view/form_printing.h"

#include <QCoreApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <algorithm>
#include <optional>

#include "framework/tam_dc.h"
#include "model/prompter.h"
#include "pdf/tam_xpdf.h"
#include "pdf/tam_xpdf_print.h"
#include "view/field_renderer.h"
#include "view/font_metrics_cache.h"
#include "view/page_rasterizer.h"
#include "view/pdf_view.h"

namespace quadrata {

namespace {

constexpr int32_t kLogicalPerPoint = 10;

// Only letter and legal are mapped; any other size the printer reports gives nullopt, which leaves
// the session's paper unknown until the first page.
std::optional<PaperChoice> PrinterPaper(const QPrinter& printer) {
  const QPageLayout layout = printer.pageLayout();
  PaperChoice choice;
  switch (layout.pageSize().id()) {
    case QPageSize::Letter:
      choice.paper = PaperKind::Letter;
      break;
    case QPageSize::Legal:
      choice.paper = PaperKind::Legal;
      break;
    default:
      return std::nullopt;
  }
  choice.orientation = layout.orientation() == QPageLayout::Landscape ? PaperOrientation::Landscape
                                                                      : PaperOrientation::Portrait;
  return choice;
}

// Everything a printed page needs, shared by both ways of printing.
class PrintSession {
 public:
  PrintSession(CPDFView& view, QPrinter& printer, const PrintRequest& request, QWidget* parent)
      : view_(view), printer_(printer), request_(request), progress_(parent) {
    // A printer on paper it does not report as letter or legal is set on the first page whatever it is.
    known_ = PrinterPaper(printer).has_value();
    if (known_) tracker_ = PaperTracker(*PrinterPaper(printer));
    // Copies of zero or less count as one, so the progress range for pages 3 to 5 with copies 0 is
    // 3.
    const int32_t total = request.pages.Count() * std::max(1, request.copies);
    progress_.setWindowTitle(QStringLiteral("Printing"));
    progress_.setLabelText(QStringLiteral("Printing: Form\n\n") +
                           QString::fromStdString(view.Document().path));
    progress_.setRange(0, total);
    progress_.setMinimumDuration(0);
    progress_.setAutoReset(false);
    progress_.setAutoClose(false);
    // The main window takes no input while the job runs; the dialog's cancel button still does.
    progress_.setWindowModality(Qt::ApplicationModal);
    progress_.setValue(0);
    progress_.show();
  }

  uint32_t Handle() const { return view_.Document().pdfHandle.Get(); }

  // Before a page: its messages handled, progress shown, paper set. False stops the job.
  bool BeforePage(int32_t page, int32_t done) {
    // Lets the dialog's cancel button be seen while the job runs; the request's onPage can also
    // cancel, but only when the dialog has not already done so.
    QCoreApplication::processEvents();
    bool cancel = progress_.wasCanceled();
    if (!cancel && request_.onPage) request_.onPage(page, done, cancel);
    if (cancel) {
      cancelled_ = true;
      return false;
    }
    progress_.setValue(done + 1);
    int32_t width = 0, height = 0;
    // A page whose size cannot be read is still printed, on whatever paper is set.
    if (!TamXPdf::GetPageSize(Handle(), page, width, height)) return true;
    const PaperChoice wanted = PaperForPage(width, height);
    PaperTracker::Step step;
    // The first page with unknown paper always sets the layout, and it asks for legal paper if the
    // page wants it.
    if (!known_) {
      step.changed = true;
      step.promptLegal = wanted.paper == PaperKind::Legal;
      tracker_ = PaperTracker(wanted);
      known_ = true;
    } else {
      step = tracker_.Next(wanted);
    }
    if (step.changed) {
      const QPageSize size(wanted.paper == PaperKind::Legal ? QPageSize::Legal : QPageSize::Letter);
      const QPageLayout::Orientation orientation =
          wanted.orientation == PaperOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
      // Zero margins, together with setFullPage, let the page image cover the whole sheet.
      printer_.setPageLayout(QPageLayout(size, orientation, QMarginsF()));
    }
    if (step.promptLegal) CurrentPrompter().Show(kLegalPaperPrompt, "Message");
    return true;
  }

  // The boxes of the page over its image, as design mode draws them without the text-align ticks, and
  // the grid when it is shown.
  void DrawBoxes(QPainter& painter, int32_t page, const QRect& area) {
    int32_t widthPt = 0, heightPt = 0;
    if (!TamXPdf::GetPageSize(Handle(), page, widthPt, heightPt)) return;
    const int32_t width = widthPt * kLogicalPerPoint;
    const int32_t height = heightPt * kLogicalPerPoint;
    CTamDC dc(painter);
    dc.SetMapMode(MapMode::Anisotropic);
    // Flips the y axis so that logical (0, height) lands on the area's top-left corner and (width,
    // 0) on its bottom-right corner; point units times 10 give the same logical units as the view.
    dc.SetWindowOrg(0, height);
    dc.SetWindowExt(width, height);
    dc.SetViewportOrg(area.left(), area.top());
    dc.SetViewportExt(area.width(), -area.height());
    // Page numbers are 1-based and the document's page lists are 0-based.
    if (const PageList* boxes = view_.Document().GetPageList(page - 1)) {
      int32_t ordinal = 0;
      for (const auto& box : *boxes) {
        // Counting the counter box as well keeps each ordinal equal to the box's position in the
        // page list, which label style 3 shows.
        const int32_t boxOrdinal = ordinal++;
        if (IsCounterBox(*box)) continue;
        DrawField(dc, metrics_, *box, kPointsToLogical, view_.LabelStyle(), 0, 0, boxOrdinal);
      }
    }
    if (view_.ShowGrid()) {
      DrawGrid(dc, width, height, ColorFromColorRef(kColorGridPrint), true,
               view_.Geometry().GridCharactersPerInch(), view_.Geometry().GridLinesPerInch(),
               DcRect{0, height, width, 0}, false);
    }
  }

  bool Cancelled() const { return cancelled_; }
  void Close() { progress_.close(); }

 private:
  CPDFView& view_;
  QPrinter& printer_;
  const PrintRequest& request_;
  QProgressDialog progress_;
  FontMetricsCache metrics_;
  PaperTracker tracker_{PaperChoice{}};
  bool known_ = false;
  bool cancelled_ = false;
};

void StatusThunk(void* context, int32_t page, int32_t done, int32_t /*total*/, bool* cancel) {
  auto* session = static_cast<PrintSession*>(context);
  if (!session->BeforePage(page, done)) *cancel = true;
}

void OverlayThunk(void* context, QPainter* painter, int32_t page, int32_t left, int32_t top, int32_t right,
                  int32_t bottom) {
  // The library's right and bottom edges are exclusive and QRect's corners are inclusive, so left
  // 0, right 100 gives a width of 100.
  static_cast<PrintSession*>(context)->DrawBoxes(*painter, page,
                                                 QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

PrintResult PrintThroughLibrary(PrintSession& session, QPrinter& printer, const PrintRequest& request) {
  const uint32_t handle = session.Handle();
  TamXPdf::setPrintStatusCbk(handle, &StatusThunk, &session);
  TamXPdf::setGDIOverlayCbk(handle, &OverlayThunk, &session);
  TamXPdf::PrintJob job;
  job.device = &printer;
  job.firstPage = request.pages.first;
  job.lastPage = request.pages.last;
  job.copies = request.copies;
  job.collate = request.collate;
  job.maxDpi = kMaxPrintDpi;
  const TamXPdf::PrintOutcome outcome = TamXPdf::printToDC(handle, job);
  // The callbacks point at a session on the caller's stack, so they are removed before it can go
  // out of scope.
  TamXPdf::setPrintStatusCbk(handle, nullptr, nullptr);
  TamXPdf::setGDIOverlayCbk(handle, nullptr, nullptr);
  switch (outcome) {
    case TamXPdf::PrintOutcome::Printed:
      return PrintResult::Printed;
    case TamXPdf::PrintOutcome::Cancelled:
      return PrintResult::Cancelled;
    // Failed, and any outcome not listed, falls through to PrintResult::Failed.
    case TamXPdf::PrintOutcome::Failed:
      break;
  }
  return PrintResult::Failed;
}

PrintResult PrintByView(PrintSession& session, QPrinter& printer, const PrintRequest& request) {
  const int32_t span = request.pages.Count();
  const int32_t copies = std::max(1, request.copies);
  QPainter painter;
  for (int32_t done = 0; done < span * copies; ++done) {
    // For pages 3 to 5 with two copies, collated printing runs 3,4,5,3,4,5 and uncollated printing
    // runs 3,3,4,4,5,5.
    const int32_t page =
        request.collate ? request.pages.first + done % span : request.pages.first + done / copies;
    // The paper is set before begin or newPage so that the page starts with the new layout.
    if (!session.BeforePage(page, done)) break;
    const bool started = painter.isActive() ? printer.newPage() : painter.begin(&printer);
    if (!started) {
      if (painter.isActive()) painter.end();
      return PrintResult::Failed;
    }
    // The new page may be laid out otherwise than the one the painter began on.
    const QRect area(0, 0, printer.width(), printer.height());
    painter.resetTransform();
    painter.setViewport(area);
    painter.setWindow(area);
    // Rasterizes at the printer's lower resolution, kept between 1 and kMaxPrintDpi.
    const int dpi = std::clamp(std::min(printer.logicalDpiX(), printer.logicalDpiY()), 1, kMaxPrintDpi);
    const QImage image = PageRasterizer::Rasterize(session.Handle(), page, dpi);
    if (image.isNull()) {
      painter.end();
      return PrintResult::Failed;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(area, image);
    // Saved and restored so that whatever DrawBoxes does to the painter does not carry over into
    // the next page's image.
    painter.save();
    session.DrawBoxes(painter, page, area);
    painter.restore();
  }
  // A job cancelled before its first page never starts the painter and still reports Cancelled.
  if (painter.isActive() && !painter.end()) return PrintResult::Failed;
  return session.Cancelled() ? PrintResult::Cancelled : PrintResult::Printed;
}

}  // namespace

PrintResult PrintForm(CPDFView& view, QPrinter& printer, const PrintRequest& request, QWidget* parent) {
  const int32_t pageCount = view.PageCount();
  // A missing PDF handle, or a range that is empty or outside 1..pageCount, is refused before the
  // printer is touched.
  if (!view.Document().pdfHandle || request.pages.first < 1 || request.pages.last < request.pages.first ||
      request.pages.last > pageCount) {
    CurrentPrompter().Show(kPrintStartError, "Error Message");
    return PrintResult::Failed;
  }
  // Copies are printed by the job itself; the printer repeating them as well would multiply them.
  printer.setCopyCount(1);
  // Painter coordinates then cover the whole paper, the same area that PrintByView fills with the
  // page image.
  printer.setFullPage(true);
  printer.setDocName(QString::fromStdString(view.Document().path));

  PrintResult result = PrintResult::Failed;
  {
    // The inner scope destroys the session and its dialog before any error prompt is shown.
    PrintSession session(view, printer, request, parent);
    result = request.way == PrintWay::ViewDraws ? PrintByView(session, printer, request)
                                                : PrintThroughLibrary(session, printer, request);
    session.Close();
  }
  if (result == PrintResult::Failed) CurrentPrompter().Show(kPrintStartError, "Error Message");
  return result;
}

}  // namespace quadrata
