#include "pdf/tam_xpdf_raster.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <cmath>
#include <cstring>
#include <map>

#include "pdf/pdf_document_table.h"

namespace TamXPdf {

namespace {

// Larger bitmaps are refused instead of exhausting memory at absurd zoom factors.
constexpr int64_t kMaxBitmapBytes = int64_t{1} << 30;
constexpr int32_t kMaxBitmapSide = 32767;

struct Bitmaps {
  std::mutex lock;
  std::map<uint8_t*, std::unique_ptr<uint8_t[]>> live;
};

Bitmaps& TheBitmaps() {
  static Bitmaps bitmaps;
  return bitmaps;
}

RasterSource* Source(PdfDocument& document) {
  if (document.raster) {
    return document.raster.get();
  }
  const std::string* bytes = nullptr;
  if (!document.CurrentBytes(bytes)) {
    return nullptr;
  }
  auto source = std::make_unique<RasterSource>();
  source->data = QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
  source->buffer.setBuffer(&source->data);
  if (!source->buffer.open(QIODevice::ReadOnly)) {
    return nullptr;
  }
  if (!document.password.empty()) {
    source->document.setPassword(QString::fromLatin1(document.password.c_str()));
  }
  source->document.load(&source->buffer);
  if (source->document.status() != QPdfDocument::Status::Ready) {
    return nullptr;
  }
  document.raster = std::move(source);
  return document.raster.get();
}

}  // namespace

uint8_t* ConvertPageToBitmap(uint32_t handle, int32_t page, double resolution, int32_t colourMode,
                             BitmapInfo& info) {
  info = BitmapInfo{};
  const std::shared_ptr<PdfDocument> document = FindDocument(handle);
  if (!document || colourMode != kColourMode32 || !std::isfinite(resolution) || resolution <= 0) {
    return nullptr;
  }
  // The document's lock covers reading it; composing the picture happens after, so that no painting
  // (which may wait for Qt's worker threads) is done while other threads wait for the lock.
  QImage rendered;
  QSize size;
  {
    std::lock_guard guard(document->lock);
    QPDFObjectHandle* pageObject = document->Page(page);
    if (!pageObject) {
      return nullptr;
    }
    PageGeometry geometry;
    try {
      geometry = GeometryOf(*pageObject);
    } catch (...) {
      return nullptr;
    }
    const double width = std::round(geometry.ShownWidth() * resolution / 72.0);
    const double height = std::round(geometry.ShownHeight() * resolution / 72.0);
    if (width < 1 || height < 1 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        width * height * 4 > static_cast<double>(kMaxBitmapBytes)) {
      return nullptr;
    }
    RasterSource* source = Source(*document);
    if (!source || page > source->document.pageCount()) {
      return nullptr;
    }
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    size = QSize(static_cast<int>(width), static_cast<int>(height));
    rendered = source->document.render(page - 1, size, options);
  }
  if (rendered.isNull() || rendered.size() != size) {
    return nullptr;
  }

  // The page composed over white paper straight into the caller's buffer, which Qt's RGB32 lays out as
  // B, G, R, 255 on a little-endian machine: one blend, no further pass or copy.
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "RGB32 is B, G, R, A bytes only on little-endian");
  const int32_t stride = size.width() * 4;
  auto pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(stride) * static_cast<size_t>(size.height()));
  {
    QImage paper(pixels.get(), size.width(), size.height(), stride, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, rendered);
  }
  info = {size.width(), size.height(), stride, 32};
  uint8_t* bits = pixels.get();
  Bitmaps& bitmaps = TheBitmaps();
  std::lock_guard bitmapGuard(bitmaps.lock);
  bitmaps.live[bits] = std::move(pixels);
  return bits;
}

void FreeDIBBits(uint8_t* bits) {
  std::unique_ptr<uint8_t[]> released;
  Bitmaps& bitmaps = TheBitmaps();
  std::lock_guard guard(bitmaps.lock);
  const auto found = bitmaps.live.find(bits);
  if (found != bitmaps.live.end()) {
    released = std::move(found->second);
    bitmaps.live.erase(found);
  }
}

}  // namespace TamXPdf
