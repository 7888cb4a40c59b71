#include "view/page_rasterizer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <cstring>
#include <map>
#include <mutex>

#include "pdf/tam_xpdf_raster.h"

namespace quadrata {

// What the workers and the rasterizer share: the newest request per slot. Workers hold it by a
// shared pointer, so a rasterizer that goes away never leaves them with a dangling one.
struct PageRasterizer::Shared {
  std::mutex lock;
  uint64_t next = 0;
  std::map<int, uint64_t> newest;
  bool cancelled = false;
};

PageRasterizer::PageRasterizer(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>()) {}

PageRasterizer::~PageRasterizer() { CancelAll(); }

QImage PageRasterizer::Rasterize(uint32_t handle, int page, double dpi) {
  TamXPdf::BitmapInfo info;
  uint8_t* bits = TamXPdf::ConvertPageToBitmap(handle, page, dpi, TamXPdf::kColourMode32, info);
  if (!bits) return {};
  QImage image(info.width, info.height, QImage::Format_ARGB32);
  for (int row = 0; row < info.height; ++row)
    std::memcpy(image.scanLine(row), bits + static_cast<size_t>(row) * info.stride,
                static_cast<size_t>(info.width) * 4);
  TamXPdf::FreeDIBBits(bits);
  return image;
}

uint64_t PageRasterizer::Request(uint32_t handle, int page, double dpi, int slot) {
  uint64_t request = 0;
  {
    std::lock_guard guard(shared_->lock);
    shared_->cancelled = false;
    request = ++shared_->next;
    shared_->newest[slot] = request;
  }
  std::shared_ptr<Shared> shared = shared_;
  QPointer<PageRasterizer> self(this);
  QThreadPool::globalInstance()->start([shared, self, handle, page, dpi, slot, request] {
    auto stillWanted = [&] {
      std::lock_guard guard(shared->lock);
      return !shared->cancelled && shared->newest[slot] == request;
    };
    if (!stillWanted()) return;
    QImage image = Rasterize(handle, page, dpi);
    if (!stillWanted()) return;
    // Delivered on the user-interface thread through the application object, which outlives every
    // worker; a rasterizer gone meanwhile gets nothing.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, slot, page, request, image = std::move(image)] {
          if (self) emit self->Rasterized(slot, page, request, image);
        },
        Qt::QueuedConnection);
  });
  return request;
}

void PageRasterizer::CancelAll() {
  std::lock_guard guard(shared_->lock);
  shared_->cancelled = true;
  shared_->newest.clear();
}

}  // namespace quadrata
