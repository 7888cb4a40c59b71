#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/dc_mapping.h"

namespace quadrata {

class CTamDC;

// The modules of a barcode symbol, row by row from the top; a one-row matrix is a linear symbol whose
// bars run the full height of wherever it is drawn.
struct ModuleMatrix {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> dark;  // width * height entries, 1 for a dark module

  bool Empty() const { return width <= 0 || height <= 0; }
  bool IsDark(int32_t x, int32_t y) const { return dark[static_cast<std::size_t>(y) * width + x] != 0; }
};

// The symbol of an ISO-8859-1 text for a barcode type of the model (Code 39, PDF417, Interleaved 2 of 5,
// QR code). eccLevel 1-3 raises the QR error correction from the lowest level (0, also the "not set"
// value) to medium, quartile and high; other types ignore it. quietZone surrounds the symbol with the
// light margin its standard asks for (four modules for QR, two for PDF417, ten beside a linear symbol).
// Empty when the type is unknown or the text cannot be encoded (empty text, odd digit counts and
// letters for Interleaved 2 of 5): the encoder's errors never leave this function.
ModuleMatrix BarcodeMatrix(int32_t barcodeType, const std::string& text, int32_t eccLevel = 0,
                           bool quietZone = false);

// The matrix turned counterclockwise by quarterTurns quarter turns (negative turns clockwise).
ModuleMatrix RotatedMatrix(const ModuleMatrix& matrix, int quarterTurns);

// The text a barcode box shows as its symbol: its data, or its name while it has no data, so that an
// unfilled form still shows a symbol of the right kind in each box.
std::string SymbolText(const std::string& data, const std::string& name);

// Draws the symbol centred in a logical rectangle, on a light ground of its own size, with square
// modules of a whole number of device pixels when at least one pixel fits (so the edges stay sharp at
// any zoom), else stretched over the rectangle. Nothing is drawn for an empty matrix; false then.
bool DrawBarcodeSymbol(CTamDC& dc, const DcRect& logicalRect, const ModuleMatrix& matrix);

// The QR call of the barcode library the view was written against: the symbol of the first `length`
// bytes of `data` in the logical rectangle, with the box's ECC level and quiet-zone value (1 = quiet
// zone) as its two options. The last argument is accepted and ignored. False when nothing was drawn.
bool DrawBarCode_QRCode(CTamDC& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        const char* data, int32_t length, int32_t eccLevel, int32_t quietZone,
                        int32_t reserved);

}  // namespace quadrata
