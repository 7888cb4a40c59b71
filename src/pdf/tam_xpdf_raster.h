#pragma once

#include <cstdint>

// Page rasterising: a page as a 32-bit device-independent bitmap.
namespace TamXPdf {

// Colour mode for 32 bits per pixel, the only one supported.
inline constexpr int32_t kColourMode32 = 3;

// Header of a page bitmap. Rows run top to bottom; each pixel is 4 bytes B, G, R, A (A always 255,
// the page is composed over white paper).
struct BitmapInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;  // bytes per row
  int32_t bitsPerPixel = 0;
};

// Renders page `page` (1-based) at `resolution` dots per inch (zoom x 72). The pixel size is the page
// size in points scaled by resolution / 72, rounded. Returns the pixels, to be released with
// FreeDIBBits, or nullptr.
uint8_t* ConvertPageToBitmap(uint32_t handle, int32_t page, double resolution, int32_t colourMode,
                             BitmapInfo& info);

// Releases pixels from ConvertPageToBitmap; null or unknown pointers are ignored.
void FreeDIBBits(uint8_t* bits);

}  // namespace TamXPdf
