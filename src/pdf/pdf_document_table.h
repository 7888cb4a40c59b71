#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPdfDocument>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>

namespace TamXPdf {

// QtPdf's view of a document, made on first rasterising; the buffer it reads must outlive it.
struct RasterSource {
  QByteArray data;
  QBuffer buffer;
  QPdfDocument document;
};

// The visible area of a page in default user space, and its quarter turns (0..3, clockwise).
struct PageGeometry {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
  int quarterTurns = 0;

  double ShownWidth() const { return quarterTurns % 2 ? top - bottom : right - left; }
  double ShownHeight() const { return quarterTurns % 2 ? right - left : top - bottom; }
};

// One open document. Every use holds `lock`; the handle table only hands out shared pointers.
struct PdfDocument {
  std::mutex lock;
  std::string bytes;  // the bytes qpdf parsed; qpdf reads from them for the document's lifetime
  std::string password;
  std::unique_ptr<QPDF> qpdf;
  std::vector<QPDFObjectHandle> pages;
  bool modified = false;
  std::optional<std::string> written;  // the document as last written, until the next change
  std::unique_ptr<RasterSource> raster;

  // Call after every change: the written copy and the rasteriser's copy are stale.
  void Changed();
  // The PDF as it would be written now (the original bytes while nothing changed).
  bool CurrentBytes(const std::string*& out);
  // Page `page` (1-based) or nullptr.
  QPDFObjectHandle* Page(int32_t page);
};

// The visible area and rotation of a page, computed the way the rasteriser shows it.
PageGeometry GeometryOf(QPDFObjectHandle page);

// Whether the shown width and height both lie in [kMinPageSizePt, kMaxPageSizePt].
bool ShownSizeAccepted(const PageGeometry& geometry);

// Parses PDF bytes; nullptr (never an exception) when they are not a PDF with at least one page or
// break a bound OpenPDF documents.
std::shared_ptr<PdfDocument> ParseDocument(std::string bytes, const char* password);

uint32_t RegisterDocument(std::shared_ptr<PdfDocument> document);
std::shared_ptr<PdfDocument> FindDocument(uint32_t handle);
void RemoveDocument(uint32_t handle);

// ISO-8859-1 text to a PDF text string object (PDFDocEncoding or UTF-16 as needed), and back.
QPDFObjectHandle TextString(const std::string& latin1);
std::string Latin1Text(QPDFObjectHandle string);

}  // namespace TamXPdf
