/*
 * Turns a text into a grid of dark and light modules with the ZXing writer and paints that grid
 * onto a tam DC. BarcodeMatrix maps a model barcode type to an encoder format and a quiet-zone
 * width, encodes the ISO-8859-1 bytes as wide characters, and pads the encoder's bits with light
 * modules. RotatedMatrix turns a finished matrix by quarter turns. DrawBarcodeSymbol lays the
 * module edges out in device pixels, converts them back to logical units once, and fills runs of
 * dark modules. DrawBarCode_QRCode wraps all this for a raw byte buffer.
 */
#include "view/barcode_symbol.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QColor>
#include <algorithm>
#include <cmath>
#include <exception>

#include "framework/tam_dc.h"
#include "model/field.h"

namespace quadrata {
namespace {

// The encoder format of a model barcode type, with the number of light modules its quiet zone
// needs.
struct Symbology {
  ZXing::BarcodeFormat format;
  int32_t quietModules;
};

// False for an unknown type, and symbology is then left as it was; BarcodeMatrix turns that into
// an empty matrix.
bool SymbologyOf(int32_t barcodeType, Symbology& symbology) {
  switch (barcodeType) {
    case kCode39:
      symbology = {ZXing::BarcodeFormat::Code39, 10};
      return true;
    case kPdf417:
      symbology = {ZXing::BarcodeFormat::PDF417, 2};
      return true;
    case kInt2of5:
      symbology = {ZXing::BarcodeFormat::ITF, 10};
      return true;
    case kQrCode:
      symbology = {ZXing::BarcodeFormat::QRCode, 4};
      return true;
    default:
      return false;
  }
}

// The encoder reads wide strings as Unicode, whose first 256 code points are ISO-8859-1.
std::wstring WideFromLatin1(const std::string& text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return wide;
}

// Copies the encoder bits into a larger all-light matrix, offset by sideModules at the left and
// right and by endModules at the top and bottom. For example, a 21x21 QR with 4 on each side
// becomes 29x29, and bit (0,0) lands at (4,4).
ModuleMatrix Padded(const ZXing::BitMatrix& bits, int32_t sideModules, int32_t endModules) {
  ModuleMatrix matrix;
  matrix.width = bits.width() + 2 * sideModules;
  matrix.height = bits.height() + 2 * endModules;
  matrix.dark.assign(static_cast<std::size_t>(matrix.width) * matrix.height, 0);
  for (int y = 0; y < bits.height(); ++y) {
    for (int x = 0; x < bits.width(); ++x) {
      if (bits.get(x, y)) {
        matrix.dark[static_cast<std::size_t>(y + endModules) * matrix.width + x + sideModules] = 1;
      }
    }
  }
  return matrix;
}

// Edges of `count` cells laid from `origin`: whole pixels each when `cell` is at least one, else the
// span shared out by rounding.
std::vector<int32_t> Edges(int32_t origin, int32_t count, int32_t cell, double span) {
  // Worked example: origin 10, count 3, cell 4 gives 10, 14, 18, 22. Origin 10, count 3, cell 0,
  // span 5 rounds 1.67 and 3.33 and gives 10, 12, 13, 15.
  std::vector<int32_t> edges(static_cast<std::size_t>(count) + 1);
  for (int32_t i = 0; i <= count; ++i) {
    edges[static_cast<std::size_t>(i)] =
        cell > 0 ? origin + i * cell : origin + static_cast<int32_t>(std::lround(span * i / count));
  }
  return edges;
}

}  // namespace

ModuleMatrix BarcodeMatrix(int32_t barcodeType, const std::string& text, int32_t eccLevel, bool quietZone) {
  Symbology symbology{};
  // Empty text and unknown types return before any encoder is built.
  if (text.empty() || !SymbologyOf(barcodeType, symbology)) return {};
  try {
    ZXing::MultiFormatWriter writer(symbology.format);
    // The writer adds no margin, so the quiet zone is only what Padded adds, counted in modules
    // per symbology.
    writer.setMargin(0);
    // The writer's scale 1-8 keeps its four levels at 1-2, 3-4, 5-6 and 7-8.
    if (barcodeType == kQrCode && eccLevel >= 1 && eccLevel <= 3) writer.setEccLevel(2 * eccLevel + 1);
    // Width and height 0 leave the size to the encoder; each bit of the result is then taken as
    // one module.
    const ZXing::BitMatrix bits = writer.encode(WideFromLatin1(text), 0, 0);
    if (bits.width() <= 0 || bits.height() <= 0) return {};
    const int32_t quiet = quietZone ? symbology.quietModules : 0;
    // A one-row result is a linear symbol. It gets no padding above or below, so it stays one row
    // and DrawBarcodeSymbol stretches its bars over the rectangle.
    return Padded(bits, quiet, bits.height() == 1 ? 0 : quiet);
  } catch (...) {
    return {};
  }
}

ModuleMatrix RotatedMatrix(const ModuleMatrix& matrix, int quarterTurns) {
  // Normalises the turn count into 0-3: -1 becomes 3 and 5 becomes 1.
  const int turns = ((quarterTurns % 4) + 4) % 4;
  if (turns == 0 || matrix.Empty()) return matrix;
  ModuleMatrix turned;
  // One or three quarter turns swap the width and the height; a half turn keeps them.
  turned.width = turns == 2 ? matrix.width : matrix.height;
  turned.height = turns == 2 ? matrix.height : matrix.width;
  turned.dark.assign(matrix.dark.size(), 0);
  for (int32_t y = 0; y < matrix.height; ++y) {
    for (int32_t x = 0; x < matrix.width; ++x) {
      // Counterclockwise on the screen, whose rows run downwards.
      int32_t tx = x;
      int32_t ty = y;
      if (turns == 1) {
        tx = y;
        // Example: for a matrix 3 wide, the top-right module (2,0) goes to (0,0), the top-left
        // corner, as a counterclockwise turn requires.
        ty = matrix.width - 1 - x;
      } else if (turns == 2) {
        tx = matrix.width - 1 - x;
        ty = matrix.height - 1 - y;
      } else {
        tx = matrix.height - 1 - y;
        ty = x;
      }
      // The target index uses the turned width, because the row length changes with odd turns.
      turned.dark[static_cast<std::size_t>(ty) * turned.width + tx] = matrix.IsDark(x, y) ? 1 : 0;
    }
  }
  return turned;
}

std::string SymbolText(const std::string& data, const std::string& name) {
  return data.empty() ? name : data;
}

bool DrawBarcodeSymbol(CTamDC& dc, const DcRect& logicalRect, const ModuleMatrix& matrix) {
  if (matrix.Empty()) return false;
  // Layout works in device pixels, so the rectangle is converted first. An inverted or degenerate
  // result draws nothing.
  const DcRect device = dc.LPtoDP(logicalRect);
  const int32_t width = device.right - device.left;
  const int32_t height = device.bottom - device.top;
  if (width <= 0 || height <= 0) return false;

  // Modules are laid out in device pixels and only then taken back to logical units, so that every
  // module edge lands on the pixel it was meant for. A linear symbol's bars run across the whole
  // rectangle, whichever way it was turned.
  const bool barsDown = matrix.height == 1;
  // A one-column matrix is a linear symbol turned a quarter turn, so its bars run horizontally
  // across the rectangle.
  const bool barsAcross = matrix.width == 1 && !barsDown;
  const double fitX = static_cast<double>(width) / matrix.width;
  const double fitY = static_cast<double>(height) / matrix.height;
  // A linear symbol fits along its length only. A 2-D symbol takes the smaller fit, so its modules
  // stay square.
  const double fit = barsDown ? fitX : barsAcross ? fitY : std::min(fitX, fitY);
  // cell is 0 when less than one pixel fits per module; span then rounds fit*modules instead.
  // Example: 100 px for 29 modules gives fit 3.45, cell 3 and a symbol 87 px wide, centred with 6
  // px to its left.
  const int32_t cell = static_cast<int32_t>(std::floor(fit));
  const auto span = [&](int32_t modules) {
    return cell > 0 ? cell * modules : static_cast<int32_t>(std::lround(fit * modules));
  };
  const int32_t symbolWidth = barsAcross ? width : span(matrix.width);
  const int32_t symbolHeight = barsDown ? height : span(matrix.height);
  const int32_t x0 = device.left + (width - symbolWidth) / 2;
  const int32_t y0 = device.top + (height - symbolHeight) / 2;
  std::vector<int32_t> xs =
      barsAcross ? std::vector<int32_t>{x0, x0 + symbolWidth} : Edges(x0, matrix.width, cell, symbolWidth);
  std::vector<int32_t> ys =
      barsDown ? std::vector<int32_t>{y0, y0 + symbolHeight} : Edges(y0, matrix.height, cell, symbolHeight);
  // Each edge is converted back to logical units once, so neighbouring modules share the same edge
  // and no gaps or overlaps appear.
  for (int32_t& x : xs) x = dc.DPtoLP(DcPoint{x, 0}).x;
  for (int32_t& y : ys) y = dc.DPtoLP(DcPoint{0, y}).y;

  const QColor light(255, 255, 255);
  const QColor darkColor(0, 0, 0);
  // The light ground covers the whole symbol, quiet zone included, before any dark module is
  // filled.
  dc.FillRect(DcRect{xs.front(), ys.front(), xs.back(), ys.back()}, light);
  for (int32_t row = 0; row < matrix.height; ++row) {
    int32_t column = 0;
    // Consecutive dark modules in a row are filled as one rectangle, from the edge of their first
    // module to the edge after their last.
    while (column < matrix.width) {
      if (!matrix.IsDark(column, row)) {
        ++column;
        continue;
      }
      const int32_t start = column;
      while (column < matrix.width && matrix.IsDark(column, row)) ++column;
      const auto top = static_cast<std::size_t>(row);
      // ys has two entries for a one-row matrix, so row 0's fill spans its full height.
      dc.FillRect(DcRect{xs[static_cast<std::size_t>(start)], ys[top], xs[static_cast<std::size_t>(column)],
                         ys[top + 1]},
                  darkColor);
    }
  }
  return true;
}

bool DrawBarCode_QRCode(CTamDC& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        const char* data, int32_t length, int32_t eccLevel, int32_t quietZone,
                        int32_t /*reserved*/) {
  // A null buffer or a non-positive length draws nothing and returns false.
  if (data == nullptr || length <= 0) return false;
  // The exact `length` bytes are copied, so embedded zero bytes are kept.
  const std::string text(data, static_cast<std::size_t>(length));
  return DrawBarcodeSymbol(dc, DcRect{left, top, right, bottom},
                           BarcodeMatrix(kQrCode, text, eccLevel, quietZone == 1));
}

}  // namespace quadrata
