/*
 * Shows one page of an open form and keeps it in step with the document. Opening, schema updates,
 * saving and closing run as tasks behind a progress dialog, and every path that swaps the document
 * ends in StartDocument, which resets the per-document state. geometry_ turns zoom, scrolling and
 * resizes into a page position and a raster scale. RequestRender asks the rasterizer for an image
 * at that scale times the screen's pixel ratio, or reuses one of the last four images delivered.
 * OnPaint draws the desk, shadow, image, grid, crosshair and boxes, in that order. As an observer
 * of the document, the view repaints only the areas of changed boxes, and it moves each reaction
 * onto the user-interface thread.
 */
#include "view/pdf_view.h"

#include <QAbstractSlider>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "document/schema_updater.h"
#include "framework/background_task.h"
#include "framework/tam_dc.h"
#include "framework/virtual_keys.h"
#include "pdf/tam_pdf_engine.h"
#include "pdf/tam_xpdf.h"
#include "view/font_metrics_cache.h"
#include "view/page_rasterizer.h"

namespace quadrata {
namespace {

// Pixels by which the page's shadow is offset to the right and downwards.
constexpr int kShadow = 3;
// Newest first: an image arriving when four are held pushes out the oldest one.
constexpr size_t kRecentImages = 4;
const QColor kDesk(0x80, 0x80, 0x80);
const QColor kShadowColour(0x50, 0x50, 0x50);
// Labels and marks reach beyond a box's rectangle; a repaint of a changed box covers this much more.
constexpr int kLabelMargin = 40;

// Any slider action without a case here sets known to false, so Scrolled ignores it, and the
// kThumbPosition returned in that case is never used.
ScrollRequest RequestOf(int action, bool& known) {
  known = true;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return ScrollRequest::kLineUp;
    case QAbstractSlider::SliderSingleStepAdd:
      return ScrollRequest::kLineDown;
    case QAbstractSlider::SliderPageStepSub:
      return ScrollRequest::kPageUp;
    case QAbstractSlider::SliderPageStepAdd:
      return ScrollRequest::kPageDown;
    case QAbstractSlider::SliderToMinimum:
      return ScrollRequest::kTop;
    case QAbstractSlider::SliderToMaximum:
      return ScrollRequest::kBottom;
    case QAbstractSlider::SliderMove:
      return ScrollRequest::kThumbTrack;
    default:
      known = false;
      return ScrollRequest::kThumbPosition;
  }
}

}  // namespace

CPDFView::CPDFView(QWidget* parent)
    : CTamView(parent),
      rasterizer_(new PageRasterizer(this)),
      metrics_(std::make_unique<FontMetricsCache>()) {
  setObjectName(QStringLiteral("pageView"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  // Paired with RemoveObserver in the destructor; the Box and Document callbacks below come
  // through this registration.
  doc_.AddObserver(this);
  connect(rasterizer_, &PageRasterizer::Rasterized, this,
          [this](int, int page, uint64_t request, const QImage& image) {
            // Only the answer to the latest request counts. Request numbers start at 1, so once
            // RequestRender has served a cached image and set wantedImage_ to 0, every late answer
            // is dropped.
            if (request != wantedImage_ || image.isNull()) return;
            // The cached dpi is wantedDpi_, which is the dpi of this request: a newer
            // RequestRender changes wantedDpi_ and wantedImage_ together, and this answer would no
            // longer match.
            recentImages_.insert(recentImages_.begin(), CachedImage{page, wantedDpi_, image});
            if (recentImages_.size() > kRecentImages) recentImages_.pop_back();
            pageImage_ = image;
            // With a pixel ratio of 2, an image 1600 pixels wide is drawn 800 logical pixels wide,
            // matching PageRect.
            pageImage_.setDevicePixelRatio(devicePixelRatioF());
            imagePage_ = page;
            imageDpi_ = wantedDpi_;
            update();
            emit PageImageReady();
          });
}

CPDFView::~CPDFView() { doc_.RemoveObserver(this); }

// ---------------------------------------------------------------------------------------------------
// The form.

OpenResult CPDFView::OpenForm(const std::string& path) {
  // While busy_ is set, OnPaint draws only the desk and queued observer reactions are dropped, so
  // nothing reads the form while the task changes it.
  busy_ = true;
  update();
  const QString label = tr("Opening %1").arg(QString::fromLatin1(path));
  const OpenResult result = RunWithProgressFor<OpenResult>(
      window(), label, [&] { return OpenFormFile(doc_, path, TamXPdf::DefaultEngine()); });
  busy_ = false;
  // Runs whether or not the open succeeded; StartDocument checks IsDocumentOpen itself and shows
  // either the first page or an empty view.
  StartDocument();
  emit DocumentStateChanged();
  return result;
}

bool CPDFView::UpdateSchema(std::string& renameList) {
  // Cleared first, so a caller finds the list empty when no form is open or nothing was renamed.
  renameList.clear();
  if (!IsDocumentOpen()) return false;
  busy_ = true;
  update();
  const bool updated = RunWithProgressFor<bool>(
      window(), tr("Updating the schema of %1").arg(QString::fromLatin1(doc_.path)),
      [&] { return UpdateFormSchema(doc_, TamXPdf::DefaultEngine(), "", &renameList); });
  busy_ = false;
  StartDocument();
  emit DocumentStateChanged();
  return updated;
}

// Cancelling the rasterizer's requests ensures that an image of the previous document arriving
// late is dropped, and clearing the cache ensures no old image is reused for a page of the same
// number.
void CPDFView::StartDocument() {
  CancelToolAction();
  selection_.clear();
  undo_.Clear();
  drawnAt_.clear();
  walkBox_ = nullptr;
  pageImage_ = QImage();
  imagePage_ = 0;
  recentImages_.clear();
  rasterizer_->CancelAll();
  linkMode_ = 0;
  size_t size = 0;
  // The working PDF's size now becomes the reference that FileBloatText compares against; it is 0
  // when nothing is open or the size cannot be read.
  pdfReferenceSize_ = IsDocumentOpen() && TamXPdf::GetPDFBuffer(doc_.pdfHandle.Get(), nullptr, size)
                          ? static_cast<int64_t>(size)
                          : 0;
  if (!IsDocumentOpen()) {
    geometry_.CloseDocument();
    SyncScrollBars();
    update();
    // Page 0 of 0 tells listeners that there is no page to show.
    emit PageChanged(0, 0);
    return;
  }
  // A form links its boxes to pages; a document whose properties say it is no form links the whole
  // document to tax tables instead.
  linkMode_ = doc_.properties.form == 2 ? 2 : 1;
  // The screen DPI and client size reach the geometry before GoToPage(1), so the first page gets
  // its zoom and raster scale for this window.
  geometry_.SetScreenDpi(logicalDpiX(), logicalDpiY());
  geometry_.OpenDocument(doc_.PageCount());
  const QRect client = ClientRect();
  geometry_.Resize(client.width(), client.height());
  GoToPage(1);
}

Status CPDFView::SaveForm(bool overwriteReplaced) {
  busy_ = true;
  const QString label = tr("Saving %1").arg(QString::fromLatin1(doc_.fileName));
  Status saved =
      RunWithProgressFor<Status>(window(), label, [&] { return SaveFormFile(doc_, overwriteReplaced); });
  busy_ = false;
  // The undo history's saved mark moves only when the save succeeded, so a failed save leaves the
  // form counted as modified.
  if (saved) undo_.MarkSaved();
  update();
  emit DocumentStateChanged();
  return saved;
}

Status CPDFView::ReplacePdf(const std::string& pdfPath) {
  Status replaced = ReplaceWorkingPdf(doc_, pdfPath, TamXPdf::DefaultEngine());
  if (replaced) {
    // No undo brings the old PDF back, so no undo may bring the form back to its saved state either.
    undo_.Clear(false);
    // The page is read before the geometry is reopened. Viewing page 5 of a replacement PDF with 3
    // pages lands on page 1.
    const int page = CurrentPage();
    pageImage_ = QImage();
    imagePage_ = 0;
    recentImages_.clear();
    geometry_.OpenDocument(doc_.PageCount());
    const QRect client = ClientRect();
    geometry_.Resize(client.width(), client.height());
    GoToPage(page >= 1 && page <= PageCount() ? page : 1);
  }
  emit DocumentStateChanged();
  return replaced;
}

void CPDFView::CloseForm() {
  CloseFormFile(doc_);
  StartDocument();
  emit DocumentStateChanged();
}

QString CPDFView::FileBloatText() const {
  size_t size = 0;
  // Measured the same way as pdfReferenceSize_, so a form with no open document compares 0 with 0.
  const int64_t current = IsDocumentOpen() && TamXPdf::GetPDFBuffer(doc_.pdfHandle.Get(), nullptr, size)
                              ? static_cast<int64_t>(size)
                              : 0;
  return QString::fromStdString(ViewGeometry::FileBloatText(current, pdfReferenceSize_));
}

// ---------------------------------------------------------------------------------------------------
// Pages, zoom and scrolling.

bool CPDFView::PageSizePt(int page, int32_t& width, int32_t& height) const {
  // A page whose size is unknown or not positive counts as absent, so GoToPage refuses it.
  return IsDocumentOpen() && TamXPdf::DefaultEngine().PageSize(doc_.pdfHandle.Get(), page, width, height) &&
         width > 0 && height > 0;
}

// Returns false, and changes nothing, for a page outside 1..PageCount. adjust and fromBottom go to
// the geometry; Page Up passes fromBottom to land at the foot of the previous page.
bool CPDFView::GoToPage(int page, bool adjust, bool fromBottom) {
  int32_t widthPt = 0;
  int32_t heightPt = 0;
  if (page < 1 || page > PageCount() || !PageSizePt(page, widthPt, heightPt)) return false;
  const PageChange change = geometry_.GoToPage(page, widthPt, heightPt, adjust, fromBottom);
  // The walk box and the recorded box areas belong to the old page; they are dropped so that
  // RepaintBox never invalidates areas from another page.
  if (change.pageChanged) {
    walkBox_ = nullptr;
    drawnAt_.clear();
    if (settings_.displayMode == kFieldWalkMode) PickWalkBox();
  }
  // A new image is asked for when the raster scale changed or the image shown is not for this page
  // and dpi; a scroll within the page only repaints.
  if (change.render || !HasCurrentPageImage()) RequestRender();
  SyncScrollBars();
  update();
  emit PageChanged(CurrentPage(), PageCount());
  return true;
}

// Returns true for each of the view's commands even when no page is open, and false only for
// commands it does not know.
bool CPDFView::ViewCommand(int command) {
  // Without a page the geometry refuses every request; the command is still the view's.
  ViewUpdate changed;
  switch (command) {
    case kViewZoomIn:
    case kViewPaletteZoomIn:
      changed = geometry_.Zoom(geometry_.ZoomStep());
      break;
    case kViewZoomOut:
    case kViewPaletteZoomOut:
      changed = geometry_.Zoom(1.0f / geometry_.ZoomStep());
      break;
    case kViewFitWidth:
    case kViewPaletteFitWidth:
      // 0 and -1 are the geometry's fit-width and fit-page requests, as the command names pair
      // them.
      changed = geometry_.Zoom(0);
      break;
    case kViewFitPage:
    case kViewPaletteFitPage:
      changed = geometry_.Zoom(-1);
      break;
    case kViewPageDown:
      // One screen down; at the bottom of a page, the top of the next.
      if (!geometry_.ScrollVertical(ScrollRequest::kPageDown) && CurrentPage() < PageCount()) {
        DeselectAll();
        GoToPage(CurrentPage() + 1);
        return true;
      }
      changed.repaint = true;
      break;
    case kViewPageUp:
      if (!geometry_.ScrollVertical(ScrollRequest::kPageUp) && CurrentPage() > 1) {
        DeselectAll();
        GoToPage(CurrentPage() - 1, true, true);
        return true;
      }
      changed.repaint = true;
      break;
    default:
      return false;
  }
  // Only a zoom changes the raster scale; the page commands just repaint at the new position.
  if (changed.render) RequestRender();
  SyncScrollBars();
  update();
  return true;
}

void CPDFView::RequestRender() {
  // With no page or no scale, nothing is requested and the wanted page and dpi keep their old
  // values.
  if (geometry_.CurrentPage() < 1 || geometry_.RasterScale() <= 0) return;
  // Rasterised at the screen's own pixel density, so the page stays sharp on high-DPI screens while
  // the geometry stays in logical pixels.
  wantedPage_ = geometry_.CurrentPage();
  // A raster dpi of 96 on a screen with pixel ratio 2 asks for 192 dpi.
  wantedDpi_ = geometry_.RasterDpi() * devicePixelRatioF();
  for (const CachedImage& recent : recentImages_) {
    // The dpi is compared exactly, so a dpi that differs only by rounding misses the cache and is
    // rasterised again.
    if (recent.page != wantedPage_ || recent.dpi != wantedDpi_) continue;
    // Still valid: nothing to rasterise. An answer still under way for another page is dropped.
    rasterizer_->CancelAll();
    wantedImage_ = 0;
    pageImage_ = recent.image;
    pageImage_.setDevicePixelRatio(devicePixelRatioF());
    imagePage_ = wantedPage_;
    imageDpi_ = wantedDpi_;
    emit PageImageReady();
    return;
  }
  // The new number replaces wantedImage_, so any older answer is dropped. Until the new image
  // arrives, OnPaint scales the previous image of this page.
  wantedImage_ = rasterizer_->Request(doc_.pdfHandle.Get(), wantedPage_, wantedDpi_);
}

bool CPDFView::HasCurrentPageImage() const {
  // All four must hold: an image exists, it is of the page shown, no request for another page is
  // pending, and its dpi is the one wanted now.
  return !pageImage_.isNull() && imagePage_ == geometry_.CurrentPage() && wantedPage_ == imagePage_ &&
         imageDpi_ == wantedDpi_;
}

void CPDFView::SyncScrollBars() {
  // The geometry keeps the platform's ranges: positions run to maximum - page + 1.
  for (const bool vertical : {false, true}) {
    const ScrollBarState bar = vertical ? geometry_.VerticalBar() : geometry_.HorizontalBar();
    const Qt::Orientation orientation = vertical ? Qt::Vertical : Qt::Horizontal;
    // With maximum 999 and a page step of 200, positions run from 0 to 800; with no page the range
    // is 0, and the page step is at least 1.
    const int last = std::max(0, bar.maximum - bar.page + 1);
    SetScrollRange(orientation, geometry_.CurrentPage() > 0 ? last : 0, std::max(1, bar.page));
    SetScrollPos(orientation, bar.position);
  }
}

void CPDFView::Scrolled(bool vertical, int action, int position) {
  bool known = false;
  const ScrollRequest request = RequestOf(action, known);
  // Only a thumb drag passes its position on; every other request moves by the geometry's own
  // steps.
  if (!known || geometry_.CurrentPage() < 1) return;
  if (vertical)
    geometry_.ScrollVertical(request, request == ScrollRequest::kThumbTrack ? position : 0);
  else
    geometry_.ScrollHorizontal(request, request == ScrollRequest::kThumbTrack ? position : 0);
  SyncScrollBars();
  update();
}

void CPDFView::OnVScroll(int action, int position) { Scrolled(true, action, position); }
void CPDFView::OnHScroll(int action, int position) { Scrolled(false, action, position); }

bool CPDFView::OnMouseWheel(uint32_t flags, int delta, int /*x*/, int /*y*/) {
  // Returns true, so the wheel event counts as handled, even when there is no page or no movement.
  if (geometry_.CurrentPage() < 1 || delta == 0) return true;
  // Ctrl and the wheel zoom, as in every document viewer; the wheel alone scrolls a line.
  if (flags & kFlagControl) return ViewCommand(delta > 0 ? kViewZoomIn : kViewZoomOut);
  geometry_.Wheel(delta);
  SyncScrollBars();
  update();
  return true;
}

void CPDFView::OnSize(int /*width*/, int /*height*/) {
  const QRect client = ClientRect();
  const ViewUpdate changed = geometry_.Resize(client.width(), client.height());
  // The new size reaches the geometry even with no page, so a form opened later starts at the
  // current size.
  if (geometry_.CurrentPage() < 1) return;
  if (changed.render || !HasCurrentPageImage()) RequestRender();
  SyncScrollBars();
  update();
}

// ---------------------------------------------------------------------------------------------------
// Modes and settings.

void CPDFView::SetDisplayMode(int mode) {
  settings_.displayMode = mode;
  // The validation mode's tooltips name the rules of the list.
  if (mode == kValidationMode) Validations();
  walkBox_ = nullptr;
  // The walk box is chosen only in walk mode; every other mode leaves it null.
  if (mode == kFieldWalkMode) PickWalkBox();
  update();
}

void CPDFView::SetLabelStyle(int style) {
  settings_.labelStyle = style;
  update();
}

void CPDFView::SetFillStyle(int style) {
  settings_.fillStyle = style;
  update();
}

void CPDFView::SetTextAlign(bool allowed, uint32_t extendType, int32_t characters) {
  settings_.textAlignAllowed = allowed;
  settings_.textAlignExtendType = extendType;
  settings_.textAlignCharacters = characters;
  update();
}

void CPDFView::SetUnits(uint32_t units, int32_t gridCharacters, int32_t gridLines, int32_t gridOffset) {
  geometry_.SetUnits(units, gridCharacters, gridLines, gridOffset);
  update();
}

void CPDFView::SetShowGrid(bool show) {
  showGrid_ = show;
  update();
}

void CPDFView::SetGridNumbersSuppressed(bool suppressed) {
  gridNumbersSuppressed_ = suppressed;
  update();
}

void CPDFView::SetCrosshair(bool on) {
  crosshair_ = on;
  update();
}

// ---------------------------------------------------------------------------------------------------
// Painting.

QRect CPDFView::PageRect() const {
  // An empty rectangle makes OnPaint stop after painting the desk.
  if (geometry_.CurrentPage() < 1 || geometry_.RasterScale() <= 0) return {};
  const DcSize size = geometry_.RasterPixelSize();
  // Logical y grows upwards, so the page's top edge is at PageHeight.
  const DcPoint topLeft = geometry_.LogicalToDevice({0, geometry_.PageHeight()});
  // A negative origin means the page is centred: with a client 1000 pixels wide and a page 800
  // pixels wide, x is 100.
  const int x = geometry_.Origin().x < 0 ? (ClientRect().width() - size.cx) / 2 : topLeft.x;
  return QRect(x, topLeft.y, size.cx, size.cy);
}

QRect CPDFView::DeviceRectOf(const Rect& logical) const {
  const DcPoint a = geometry_.LogicalToDevice({logical.left, logical.top});
  const DcPoint b = geometry_.LogicalToDevice({logical.right, logical.bottom});
  // min and max are used because y is flipped between logical and device coordinates, so the
  // second point can lie above the first.
  return QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
               QPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
}

void CPDFView::OnPaint(QPainter& painter, const QRect& dirty) {
  // Qt paints into a back buffer that is copied to the screen once, which is the off-screen bitmap.
  painter.fillRect(dirty, kDesk);
  if (busy_ || !IsDocumentOpen() || geometry_.CurrentPage() < 1) return;
  const QRect page = PageRect();
  if (page.isEmpty()) return;
  // The clip keeps the shadow, boxes and marks inside the client area and the part being
  // repainted.
  painter.setClipRect(ClientRect().intersected(dirty));
  painter.fillRect(page.translated(kShadow, kShadow), kShadowColour);
  if (HasCurrentPageImage()) {
    // Rasterised for exactly this zoom: copied as it is, pixel for pixel (a rounding's difference of a
    // pixel in size is not worth a scaled copy on every paint).
    painter.drawImage(page.topLeft(), pageImage_);
  } else if (!pageImage_.isNull() && imagePage_ == geometry_.CurrentPage()) {
    // The image of an older zoom stands in, scaled, until the new one arrives.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(page, pageImage_);
  } else {
    painter.fillRect(page, Qt::white);
  }

  CTamDC dc(painter);
  const DcMapping mapping = geometry_.MakeMapping(true);
  dc.SetMapping(mapping);
  // A centred page is placed by its bitmap; the boxes follow the same place.
  if (geometry_.Origin().x < 0) {
    const DcPoint pageLeft = geometry_.LogicalToDevice({0, 0});
    // Moves the boxes by the gap between the centred bitmap and where the mapping puts logical x =
    // 0. With page.left 100 and pageLeft.x -20, the boxes move 120 pixels right.
    dc.SetViewportOrg(mapping.GetViewportOrg().x + page.left() - pageLeft.x, mapping.GetViewportOrg().y);
  }

  if (showGrid_) {
    const QRect client = ClientRect();
    // The visible client area in page units, passed so that DrawGrid can limit its lines to what
    // shows.
    const DcRect visible =
        dc.DPtoLP(DcRect{client.left(), client.top(), client.right() + 1, client.bottom() + 1});
    DrawGrid(dc, geometry_.PageWidth(), geometry_.PageHeight(), ColorFromColorRef(kColorGridScreen), false,
             geometry_.GridCharactersPerInch(), geometry_.GridLinesPerInch(), visible,
             gridNumbersSuppressed_);
  }

  // The crosshair is drawn only with the box tool, outside walk mode, with the mouse over the view
  // (x >= 0) and no drag under way.
  if (crosshair_ && settings_.displayMode != kFieldWalkMode && tool_ == &tools_.box && mouse_.x() >= 0 &&
      !capturing_) {
    const DcPoint at = dc.DPtoLP(DcPoint{mouse_.x(), mouse_.y()});
    dc.SelectPen(PenStyle::Solid, 0, QColor(Qt::black));
    dc.MoveTo(0, at.y);
    dc.LineTo(geometry_.PageWidth(), at.y);
    dc.MoveTo(at.x, geometry_.PageHeight());
    dc.LineTo(at.x, 0);
  }

  const PageList* boxes = doc_.GetPageList(geometry_.CurrentPage() - 1);
  if (!boxes) return;
  // Counts every box, counter boxes included, so each box's ordinal stays its index in the page
  // list.
  int32_t ordinal = 0;
  for (const auto& box : *boxes) {
    const int32_t boxOrdinal = ordinal++;
    if (IsCounterBox(*box)) continue;
    const Rect r = box->GetRect();
    const DcRect device = dc.LPtoDP(DcRect{r.left, r.top, r.right, r.bottom});
    const QRect area = QRect(QPoint(device.left, device.top), QPoint(device.right, device.bottom))
                           .normalized()
                           .adjusted(-kLabelMargin, -kLabelMargin, kLabelMargin, kLabelMargin);
    // A repaint of one box's place draws only the boxes that reach into it.
    if (!area.intersects(dirty)) continue;
    PaintBox(dc, *metrics_, *box, settings_, boxOrdinal);
    // The padded area is kept so that RepaintBox can clear a box's old place after it moves or
    // goes.
    drawnAt_[box->ref] = area;
  }
  if (settings_.displayMode == kFieldWalkMode && walkBox_) DrawWalkHighlight(dc, *walkBox_);
  PaintEditing(dc, painter);
}

// ---------------------------------------------------------------------------------------------------
// Input.

bool CPDFView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = ToolTipFor(help->pos());
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos() + QPoint(0, 15), text, this);
    // Returning true keeps the base class from showing a tooltip of its own; an empty text hides
    // any tooltip already shown.
    return true;
  }
  return CTamView::event(event);
}

QString CPDFView::ToolTipFor(const QPoint& device) const {
  const int mode = settings_.displayMode;
  // Modes below kValidationMode have no tooltips. The first box hit decides the result, even when
  // it yields no text.
  if (mode < kValidationMode || geometry_.CurrentPage() < 1) return {};
  const PageList* boxes = doc_.GetPageList(geometry_.CurrentPage() - 1);
  if (!boxes) return {};
  const DcPoint at = geometry_.DeviceToLogical({device.x(), device.y()});
  for (const auto& box : *boxes) {
    Rect r = box->GetRect();
    if (IsCounterBox(*box) || !HitTest(r, at.x, at.y)) continue;
    const QString name = QString::fromLatin1(box->ref);
    auto yesNo = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    const Text* text = AsText(box.get());
    if (mode == kValidationMode && text) {
      const QString required = text->required ? QStringLiteral(", Required") : QString();
      if (!text->regex.empty()) {
        // A rule taken from the validation list is named by its entry.
        if (const ValidationRule* rule = validations_.FindRule(text->regex, text->description))
          return QStringLiteral("%1\nVisible: %2\nEditable: %3\nRef: #%4%5\nRegEx: %6\nMsg: %7")
              .arg(name, yesNo(text->visible), yesNo(text->editable),
                   QString::fromLatin1(TrimmedRule(*rule).ref), required, QString::fromLatin1(text->regex),
                   QString::fromLatin1(text->description));
        return QStringLiteral("%1\nVisible: %2\nEditable: %3\nRef #???%4\nRegEx: %5\nMsg: %6")
            .arg(name, yesNo(text->visible), yesNo(text->editable), required,
                 QString::fromLatin1(text->regex), QString::fromLatin1(text->description));
      }
      if (text->required)
        return QStringLiteral("%1\nVisible: %2\nEditable: %3\nRequired")
            .arg(name, yesNo(text->visible), yesNo(text->editable));
      return {};
    }
    if (mode == kFontsMode && text && text->fontLocked) {
      const QString style = text->bold && text->italic ? QStringLiteral("Bold, Italic")
                            : text->bold               ? QStringLiteral("Bold")
                            : text->italic             ? QStringLiteral("Italic")
                                                       : QStringLiteral("Regular");
      return QStringLiteral("%1\nFont Control: On\nFont Name: %2\nFont Style: %3\nFont Size: %4 pt")
          .arg(name, QString::fromLatin1(text->fontName), style)
          .arg(text->fontSize);
    }
    // In justify mode the box's original reference is shown, except for boxes of kKindCid and
    // boxes without one.
    if (mode == kJustifyMode && box->kind != kKindCid && !box->origRef.empty())
      return QStringLiteral("Orig Ref: %1").arg(QString::fromLatin1(box->origRef));
    return {};
  }
  return {};
}

// ---------------------------------------------------------------------------------------------------
// Changes of the form.

void CPDFView::OnViewThread(std::function<void()> reaction) {
  // On the user-interface thread the reaction runs at once, even while busy_ is set.
  if (OnUserInterfaceThread()) {
    reaction();
    return;
  }
  // Reactions that arrive while the work is still going would read the form it is changing; the
  // work's end brings the view up to date anyway.
  QMetaObject::invokeMethod(
      this,
      [this, reaction = std::move(reaction)] {
        // busy_ is read when the queued reaction runs, not when it is queued.
        if (!busy_) reaction();
      },
      Qt::QueuedConnection);
}

void CPDFView::RepaintBox(const Field* box, const std::string& name) {
  // The place the box was drawn and the place it takes now: nothing else of the page changed.
  QRect area;
  // The old and new places are joined; a box now on another page or gone repaints only its old
  // place.
  if (auto drawn = drawnAt_.find(name); drawn != drawnAt_.end()) area = drawn->second;
  if (box && box->page == geometry_.CurrentPage())
    area |= DeviceRectOf(box->GetRect()).adjusted(-kLabelMargin, -kLabelMargin, kLabelMargin, kLabelMargin);
  if (!area.isEmpty()) update(area);
}

void CPDFView::BoxAdded(const Field& box) {
  // By name: a reaction that runs later must not hold on to a box that may be gone by then.
  OnViewThread([this, name = box.ref] {
    // FindBox finds nothing when the box is gone by the time the reaction runs; only its recorded
    // place is then repainted.
    RepaintBox(doc_.FindBox(name), name);
    emit DocumentStateChanged();
  });
}

void CPDFView::BoxRemoved(int32_t /*page*/, const std::string& name) {
  OnViewThread([this, name] {
    RepaintBox(nullptr, name);
    // Erased only after the repaint, which reads the recorded area.
    drawnAt_.erase(name);
    emit DocumentStateChanged();
  });
}

void CPDFView::BoxGone(const Field* former) {
  // The pointer is passed as it stands; ForgetBox receives it on the user-interface thread.
  OnViewThread([this, former] { ForgetBox(former); });
}

void CPDFView::BoxChanged(const Field& box, BoxChange what) {
  // A renamed box was drawn under its old name; the whole page is the safe repaint then.
  if (what == BoxChange::Name) {
    OnViewThread([this] {
      // Every recorded area goes, since the entry for the old name no longer matches the box.
      drawnAt_.clear();
      update();
      emit DocumentStateChanged();
    });
    return;
  }
  OnViewThread([this, name = box.ref] {
    RepaintBox(doc_.FindBox(name), name);
    emit DocumentStateChanged();
  });
}

void CPDFView::DocumentReset() {
  OnViewThread([this] {
    selection_.clear();
    // The select tool's reference is dropped along with the selection, since a reset document may
    // no longer hold those boxes.
    tools_.select.reference = nullptr;
    drawnAt_.clear();
    walkBox_ = nullptr;
    update();
    emit DocumentStateChanged();
  });
}

void CPDFView::ModifiedChanged(bool) {
  OnViewThread([this] { emit DocumentStateChanged(); });
}

}  // namespace quadrata
