#include "view/page_thumbnails.h"

#include <QListWidget>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "view/page_rasterizer.h"

namespace quadrata {
namespace {

constexpr int kThumbnailWidth = 96;
// Small enough that a page takes a few milliseconds; the picture is scaled to the list's width.
constexpr double kThumbnailDpi = 18.0;
// Pages rasterised at once: enough to keep a worker busy, few enough to leave the view's own page
// the first place in the pool.
constexpr int kBatch = 2;

QIcon Framed(const QImage& image) {
  QImage scaled = image.scaledToWidth(kThumbnailWidth, Qt::SmoothTransformation);
  QPixmap framed(scaled.width() + 2, scaled.height() + 2);
  framed.fill(QColor(0x60, 0x60, 0x60));
  QPainter painter(&framed);
  painter.drawImage(1, 1, scaled);
  return QIcon(framed);
}

}  // namespace

CPageThumbnails::CPageThumbnails(QWidget* parent)
    : QDockWidget(tr("Pages"), parent), list_(new QListWidget(this)), rasterizer_(new PageRasterizer(this)) {
  setObjectName(QStringLiteral("pagesDock"));
  list_->setViewMode(QListView::IconMode);
  list_->setFlow(QListView::TopToBottom);
  list_->setWrapping(false);
  list_->setMovement(QListView::Static);
  list_->setIconSize(QSize(kThumbnailWidth + 2, kThumbnailWidth * 3 / 2));
  list_->setSpacing(6);
  list_->setUniformItemSizes(true);
  setWidget(list_);
  setMinimumWidth(kThumbnailWidth + 40);
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { emit PageActivated(list_->row(item) + 1); });
  connect(rasterizer_, &PageRasterizer::Rasterized, this,
          [this](int slot, int page, uint64_t request, const QImage& image) {
            // An answer for the form shown before does not belong here.
            if (request < firstRequest_) return;
            inFlight_ = std::max(0, inFlight_ - 1);
            if (slot != page || page < 1 || page > list_->count()) return;
            if (!image.isNull()) {
              list_->item(page - 1)->setIcon(Framed(image));
              ++rendered_;
            }
            RequestMore();
          });
}

void CPageThumbnails::ShowDocument(uint32_t handle, int pageCount) {
  rasterizer_->CancelAll();
  list_->clear();
  handle_ = handle;
  pageCount_ = handle ? pageCount : 0;
  requested_ = rendered_ = inFlight_ = 0;
  firstRequest_ = std::numeric_limits<uint64_t>::max();
  QPixmap blank(kThumbnailWidth, kThumbnailWidth * 1294 / 1000);
  blank.fill(Qt::white);
  for (int page = 1; page <= pageCount_; ++page)
    list_->addItem(new QListWidgetItem(QIcon(blank), QString::number(page)));
  RequestMore();
}

void CPageThumbnails::RequestMore() {
  while (inFlight_ < kBatch && requested_ < pageCount_) {
    ++requested_;
    ++inFlight_;
    // One slot per page, so that every page's answer counts.
    const uint64_t request = rasterizer_->Request(handle_, requested_, kThumbnailDpi, requested_);
    firstRequest_ = std::min(firstRequest_, request);
  }
}

void CPageThumbnails::SetCurrentPage(int page) {
  if (page >= 1 && page <= list_->count()) {
    const QSignalBlocker quiet(list_);
    list_->setCurrentRow(page - 1);
  }
}

int CPageThumbnails::Count() const { return list_->count(); }

}  // namespace quadrata
