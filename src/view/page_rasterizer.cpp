#include "view/page_rasterizer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <bit>
#include <map>
#include <mutex>

#include "framework/background_task.h"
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
  static_assert(std::endian::native == std::endian::little,
                "the library's B, G, R, A bytes are Qt's ARGB32 only on little-endian machines");
  // The library's pixels are B, G, R, A bytes: Qt's ARGB32 on a little-endian machine. The image
  // takes them over without a copy and gives them back to the library when it goes.
  return QImage(
      bits, info.width, info.height, info.stride, QImage::Format_ARGB32,
      [](void* pixels) { TamXPdf::FreeDIBBits(static_cast<uint8_t*>(pixels)); }, bits);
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
  // Not Qt's global pool: a worker here may wait for the document while the user-interface thread
  // paints with it, and Qt's painting uses the global pool.
  WorkerPool().start([shared, self, handle, page, dpi, slot, request] {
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
