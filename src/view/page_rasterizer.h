#pragma once

#include <QImage>
#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>

namespace quadrata {

// Rasterises PDF pages off the user-interface thread. Each request gets a number; the image arrives
// through `Rasterized` on the requester's thread, and only the answer to the newest request of a
// slot counts (an older one that finishes late is dropped), so scrolling and zooming never wait.
class PageRasterizer : public QObject {
  Q_OBJECT

 public:
  explicit PageRasterizer(QObject* parent = nullptr);
  ~PageRasterizer() override;

  // Asks for page `page` (1-based) of the PDF `handle` at `dpi`, for `slot` (the view uses one slot,
  // the thumbnails one per page). Returns the request's number.
  uint64_t Request(uint32_t handle, int page, double dpi, int slot = 0);
  // Forgets every request: answers still under way are dropped when they arrive.
  void CancelAll();

  // The page as an image in the library's pixel layout (32-bit, over white), synchronously.
  static QImage Rasterize(uint32_t handle, int page, double dpi);

 signals:
  void Rasterized(int slot, int page, uint64_t request, const QImage& image);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace quadrata
