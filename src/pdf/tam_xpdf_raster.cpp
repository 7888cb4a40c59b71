#include "pdf/tam_xpdf_raster.h"

#include <QImage>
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
  const QSize size(static_cast<int>(width), static_cast<int>(height));
  const QImage rendered =
      source->document.render(page - 1, size, options).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (rendered.isNull() || rendered.size() != size) {
    return nullptr;
  }

  const int32_t stride = size.width() * 4;
  auto pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(stride) * static_cast<size_t>(size.height()));
  for (int y = 0; y < size.height(); ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(rendered.constScanLine(y));
    uint8_t* out = pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (int x = 0; x < size.width(); ++x) {
      // Premultiplied colour over white: c + (255 - alpha).
      const uint32_t argb = in[x];
      const uint32_t paper = 255 - (argb >> 24);
      out[4 * x + 0] = static_cast<uint8_t>((argb & 0xFF) + paper);
      out[4 * x + 1] = static_cast<uint8_t>(((argb >> 8) & 0xFF) + paper);
      out[4 * x + 2] = static_cast<uint8_t>(((argb >> 16) & 0xFF) + paper);
      out[4 * x + 3] = 255;
    }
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
