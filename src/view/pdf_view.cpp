#include "view/pdf_view.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstring>

#include "framework/background_task.h"
#include "framework/tam_dc.h"
#include "framework/virtual_keys.h"
#include "pdf/tam_pdf_engine.h"
#include "pdf/tam_xpdf_raster.h"

namespace quadrata {
namespace {

constexpr int kDeskMargin = 24;  // grey around the page, in pixels
constexpr int kShadow = 3;
constexpr int32_t kUnitsPerPoint = 10;
const QColor kDesk(0x80, 0x80, 0x80);
const QColor kBoxOutline(0x1f, 0x4e, 0xb4);

}  // namespace

CPDFView::CPDFView(QWidget* parent) : CTamView(parent) {
  setObjectName(QStringLiteral("pageView"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  doc_.AddObserver(this);
}

CPDFView::~CPDFView() { doc_.RemoveObserver(this); }

OpenResult CPDFView::OpenForm(const std::string& path) {
  busy_ = true;
  update();
  const QString label = tr("Opening %1").arg(QString::fromLatin1(path));
  const OpenResult result = RunWithProgressFor<OpenResult>(
      window(), label, [&] { return OpenFormFile(doc_, path, TamXPdf::DefaultEngine()); });
  busy_ = false;
  selection_.clear();
  imagePage_ = 0;
  page_ = IsDocumentOpen() ? 1 : 0;
  LayOut();
  update();
  emit PageChanged(page_, PageCount());
  emit DocumentStateChanged();
  return result;
}

Status CPDFView::SaveForm(bool overwriteReplaced) {
  busy_ = true;
  const QString label = tr("Saving %1").arg(QString::fromLatin1(doc_.fileName));
  Status saved =
      RunWithProgressFor<Status>(window(), label, [&] { return SaveFormFile(doc_, overwriteReplaced); });
  busy_ = false;
  update();
  emit DocumentStateChanged();
  return saved;
}

Status CPDFView::ReplacePdf(const std::string& pdfPath) {
  Status replaced = ReplaceWorkingPdf(doc_, pdfPath, TamXPdf::DefaultEngine());
  if (replaced) {
    imagePage_ = 0;
    if (page_ > PageCount()) page_ = 1;
    LayOut();
    update();
    emit PageChanged(page_, PageCount());
  }
  emit DocumentStateChanged();
  return replaced;
}

void CPDFView::CloseForm() {
  CloseFormFile(doc_);
  selection_.clear();
  page_ = 0;
  imagePage_ = 0;
  LayOut();
  update();
  emit PageChanged(page_, PageCount());
  emit DocumentStateChanged();
}

bool CPDFView::GoToPage(int page) {
  if (page < 1 || page > PageCount()) return false;
  if (page != page_) {
    page_ = page;
    SetScrollPos(Qt::Vertical, 0);
    LayOut();
    update();
  }
  emit PageChanged(page_, PageCount());
  return true;
}

void CPDFView::SetDisplayMode(int mode) {
  displayMode_ = mode;
  update();
}

void CPDFView::DeselectAll() {
  if (selection_.empty()) return;
  selection_.clear();
  update();
}

void CPDFView::CancelToolAction() {
  // The editing tools come with their own drags; until then there is nothing under way to end.
  if (QWidget* grabber = QWidget::mouseGrabber(); grabber == this) releaseMouse();
}

void CPDFView::OnViewThread(std::function<void()> reaction) {
  if (OnUserInterfaceThread()) {
    reaction();
    return;
  }
  // Reactions that arrive while the work is still going would read the form it is changing; the
  // work's end brings the view up to date anyway.
  QMetaObject::invokeMethod(
      this,
      [this, reaction = std::move(reaction)] {
        if (!busy_) reaction();
      },
      Qt::QueuedConnection);
}

void CPDFView::DocumentReset() {
  OnViewThread([this] {
    selection_.clear();
    imagePage_ = 0;
    emit DocumentStateChanged();
  });
}

void CPDFView::ModifiedChanged(bool) {
  OnViewThread([this] { emit DocumentStateChanged(); });
}

void CPDFView::NotifyChanged() {
  OnViewThread([this] {
    update();
    emit DocumentStateChanged();
  });
}

QSize CPDFView::PagePixels() const {
  int32_t widthPt = 0;
  int32_t heightPt = 0;
  if (!IsDocumentOpen() ||
      !TamXPdf::DefaultEngine().PageSize(doc_.pdfHandle.Get(), page_, widthPt, heightPt) || widthPt <= 0)
    return {};
  // The page fills the width the desk leaves, and never shows larger than twice its natural size.
  const int room =
      std::max(100, width() - 2 * kDeskMargin - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  const double pixelsPerPoint = std::min(2.0, static_cast<double>(room) / widthPt);
  return QSize(static_cast<int>(widthPt * pixelsPerPoint + 0.5),
               static_cast<int>(heightPt * pixelsPerPoint + 0.5));
}

QRect CPDFView::PageRect() const {
  const QSize size = PagePixels();
  if (size.isEmpty()) return {};
  const QRect client = ClientRect();
  const int left = std::max(kDeskMargin, (client.width() - size.width()) / 2) - ScrollPos(Qt::Horizontal);
  const int top = kDeskMargin - ScrollPos(Qt::Vertical);
  return QRect(QPoint(left, top), size);
}

void CPDFView::LayOut() {
  const QSize size = PagePixels();
  if (size.isEmpty()) {
    SetScrollRange(Qt::Vertical, 0, 1);
    SetScrollRange(Qt::Horizontal, 0, 1);
    return;
  }
  const int needHigh = size.height() + 2 * kDeskMargin;
  const int needWide = size.width() + 2 * kDeskMargin;
  SetScrollRange(Qt::Vertical, std::max(0, needHigh - height()), height());
  SetScrollRange(Qt::Horizontal, std::max(0, needWide - width()), width());
}

const QImage& CPDFView::PageImage() {
  const QSize size = PagePixels();
  const qreal ratio = devicePixelRatioF();
  if (imagePage_ == page_ && imageSize_ == size && !pageImage_.isNull()) return pageImage_;
  pageImage_ = QImage();
  imagePage_ = page_;
  imageSize_ = size;
  int32_t widthPt = 0;
  int32_t heightPt = 0;
  if (size.isEmpty() || !TamXPdf::DefaultEngine().PageSize(doc_.pdfHandle.Get(), page_, widthPt, heightPt))
    return pageImage_;
  // Rendered at the screen's own pixel density, so the page stays sharp on high-DPI screens.
  const double dpi = 72.0 * size.width() * ratio / widthPt;
  TamXPdf::BitmapInfo info;
  uint8_t* bits =
      TamXPdf::ConvertPageToBitmap(doc_.pdfHandle.Get(), page_, dpi, TamXPdf::kColourMode32, info);
  if (!bits) return pageImage_;
  QImage image(info.width, info.height, QImage::Format_ARGB32);
  for (int row = 0; row < info.height; ++row)
    std::memcpy(image.scanLine(row), bits + static_cast<size_t>(row) * info.stride,
                static_cast<size_t>(info.width) * 4);
  TamXPdf::FreeDIBBits(bits);
  image.setDevicePixelRatio(ratio);
  pageImage_ = std::move(image);
  return pageImage_;
}

void CPDFView::OnPaint(QPainter& painter, const QRect& dirty) {
  painter.fillRect(dirty, kDesk);
  if (busy_) return;
  const QRect page = PageRect();
  if (page.isEmpty()) return;
  painter.fillRect(page.translated(kShadow, kShadow), QColor(0x50, 0x50, 0x50));
  const QImage& image = PageImage();
  if (image.isNull())
    painter.fillRect(page, Qt::white);
  else
    painter.drawImage(page, image);

  // Boxes: rectangles in tenths of a point, y growing upwards from the page's bottom edge.
  int32_t widthPt = 0;
  int32_t heightPt = 0;
  if (!TamXPdf::DefaultEngine().PageSize(doc_.pdfHandle.Get(), page_, widthPt, heightPt) || widthPt <= 0)
    return;
  const PageList* boxes = doc_.GetPageList(page_ - 1);
  if (!boxes) return;
  CTamDC dc(painter);
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetWindowOrg(0, 0);
  dc.SetWindowExt(widthPt * kUnitsPerPoint, heightPt * kUnitsPerPoint);
  dc.SetViewportOrg(page.left(), page.top() + page.height());
  dc.SetViewportExt(page.width(), -page.height());
  dc.SelectPen(PenStyle::Solid, 0, kBoxOutline);
  dc.SelectNullBrush();
  for (const auto& box : *boxes) {
    const Rect r = box->GetRect();
    if (r.right <= r.left || r.top <= r.bottom) continue;  // the hidden anchor box has no area
    dc.Rectangle(r.left, r.top, r.right, r.bottom);
  }
}

void CPDFView::OnSize(int /*width*/, int /*height*/) {
  imagePage_ = 0;
  LayOut();
}

bool CPDFView::OnKeyDown(int key, int /*repeat*/, uint32_t /*flags*/) {
  if (key == kVkEscape) {
    CancelToolAction();
    return true;
  }
  return false;
}

void CPDFView::OnVScroll(int /*action*/, int position) {
  SetScrollPos(Qt::Vertical, position);
  update();
}

void CPDFView::OnHScroll(int /*action*/, int position) {
  SetScrollPos(Qt::Horizontal, position);
  update();
}

bool CPDFView::OnMouseWheel(uint32_t /*flags*/, int delta, int /*x*/, int /*y*/) {
  const int position = std::clamp(ScrollPos(Qt::Vertical) - delta / 2, 0, ScrollMax(Qt::Vertical));
  SetScrollPos(Qt::Vertical, position);
  update();
  return true;
}

}  // namespace quadrata
