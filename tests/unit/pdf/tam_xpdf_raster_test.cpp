/*
 * Checks page rendering to 32-bit bitmaps. ConvertPageToBitmap fills a BitmapInfo and returns
 * pixel memory that must be released with FreeDIBBits; the Rendered class does this on
 * destruction. The tests draw a black rectangle on a small page and sample pixels to confirm the
 * bitmap size at a given resolution, placement under rotation and crop, refusal of bad arguments,
 * and that a bitmap stays readable after its document is closed.
 */
#include "pdf/tam_xpdf_raster.h"

#include <gtest/gtest.h>

#include "fixtures/minimal_pdf.h"
#include "pdf/tam_xpdf.h"

namespace TamXPdf {
namespace {

using quadrata::fixtures::MinimalPdfPage;

// One rendered page, released on destruction.
class Rendered {
 public:
  // Renders in the constructor. info is declared before bits, so info already exists when
  // ConvertPageToBitmap writes into it while bits is being initialised; swapping the two
  // declarations would pass an unconstructed object.
  Rendered(uint32_t handle, int32_t page, double dpi, int32_t mode = kColourMode32)
      : bits(ConvertPageToBitmap(handle, page, dpi, mode, info)) {}
  // Runs even when rendering was refused; RefusesWhatItCannotRender shows that FreeDIBBits accepts
  // null.
  ~Rendered() { FreeDIBBits(bits); }
  // Copying is deleted so the pixels are freed exactly once.
  Rendered(const Rendered&) = delete;
  Rendered& operator=(const Rendered&) = delete;

  // Blue, green, red, alpha of a pixel, counted from the top left.
  const uint8_t* Pixel(int x, int y) const { return bits + static_cast<size_t>(y) * info.stride + 4 * x; }
  // Checks only the three colour bytes and ignores alpha. Values below 40 count as black, and
  // IsWhite's values above 215 count as white.
  bool IsBlack(int x, int y) const {
    return Pixel(x, y)[0] < 40 && Pixel(x, y)[1] < 40 && Pixel(x, y)[2] < 40;
  }
  bool IsWhite(int x, int y) const {
    return Pixel(x, y)[0] > 215 && Pixel(x, y)[1] > 215 && Pixel(x, y)[2] > 215;
  }

  // Width, height, stride and bit depth of the rendering; width stays 0 when rendering is refused.
  BitmapInfo info;
  uint8_t* bits;
};

// A 200 x 100 pt page with a black rectangle from (20, 30) to (60, 50) in user space.
MinimalPdfPage PageWithBlock(int rotate, std::vector<double> crop = {}) {
  // A 200 by 100 pt page with an optional crop box and rotation. Its content fills black the
  // rectangle that starts at x 20, y 30 and is 40 wide and 20 high.
  return {200, 100, std::move(crop), rotate, "0 0 0 rg 20 30 40 20 re f"};
}

uint32_t Open(const std::vector<MinimalPdfPage>& pages) {
  const std::string pdf = quadrata::fixtures::MakeMinimalPdfPages(pages);
  return OpenPDFMem(pdf.data(), pdf.size(), nullptr, nullptr);
}

TEST(TamXPdfRaster, BitmapHasThePageSizeAtTheResolutionAndShowsTheContent) {
  const uint32_t handle = Open({PageWithBlock(0)});
  ASSERT_NE(handle, 0u);
  const Rendered page(handle, 1, 144);
  ASSERT_NE(page.bits, nullptr);
  // At 144 dpi each point is 2 pixels, so 200 by 100 pt becomes 400 by 200. At 4 bytes per pixel
  // that gives a stride of 1600 with no row padding.
  EXPECT_EQ(page.info.width, 400);
  EXPECT_EQ(page.info.height, 200);
  EXPECT_EQ(page.info.stride, 1600);
  EXPECT_EQ(page.info.bitsPerPixel, 32);
  // The block covers x 40..120 and, counted from the top, y 100..140 pixels.
  EXPECT_TRUE(page.IsBlack(80, 120));
  // User y 30 to 50 on a 100 pt page is 50 to 70 pt from the top, doubled to rows 100 to 140.
  // Sampling 2 pixels inside each corner and 4 outside each edge catches a small shift or a
  // flipped axis.
  EXPECT_TRUE(page.IsBlack(42, 102));
  EXPECT_TRUE(page.IsBlack(118, 138));
  EXPECT_TRUE(page.IsWhite(36, 120));
  EXPECT_TRUE(page.IsWhite(124, 120));
  EXPECT_TRUE(page.IsWhite(80, 96));
  EXPECT_TRUE(page.IsWhite(80, 144));
  EXPECT_TRUE(page.IsWhite(5, 5));
  EXPECT_EQ(page.Pixel(5, 5)[3], 255);  // paper is opaque white, not transparent

  // At 36 dpi a point is half a pixel: 100 by 50.
  const Rendered small(handle, 1, 36);
  ASSERT_NE(small.bits, nullptr);
  EXPECT_EQ(small.info.width, 100);
  EXPECT_EQ(small.info.height, 50);
  ClosePDF(handle);
}

TEST(TamXPdfRaster, TurnedAndCroppedPagesMatchTheirReportedSize) {
  // Three pages: turned 90 degrees, cropped to exactly the block, and turned 180 degrees.
  const uint32_t handle = Open({PageWithBlock(90), PageWithBlock(0, {20, 30, 60, 50}), PageWithBlock(180)});
  ASSERT_NE(handle, 0u);
  for (int32_t pageNumber = 1; pageNumber <= 3; ++pageNumber) {
    int32_t width = 0;
    int32_t height = 0;
    // The size GetPageSize reports equals the bitmap at 72 dpi, so the size query and the renderer
    // must agree on rotation and crop.
    ASSERT_TRUE(GetPageSize(handle, pageNumber, width, height));
    const Rendered page(handle, pageNumber, 72);
    ASSERT_NE(page.bits, nullptr) << pageNumber;
    EXPECT_EQ(page.info.width, width) << pageNumber;
    EXPECT_EQ(page.info.height, height) << pageNumber;
  }
  // Turned 90 degrees clockwise: user (x, y) shows at column y, row x (200 pt wide page).
  const Rendered turned(handle, 1, 72);
  // The block at user x 20 to 60 and y 30 to 50 lands at columns 30 to 50 and rows 20 to 60, so
  // (40, 40) is inside it and the other two points are outside.
  EXPECT_TRUE(turned.IsBlack(40, 40));
  EXPECT_TRUE(turned.IsWhite(40, 160));
  EXPECT_TRUE(turned.IsWhite(80, 40));
  // Cropped to the block itself: everything is black.
  const Rendered cropped(handle, 2, 72);
  // The shown page is 40 by 20 pixels; these points lie near its opposite corners.
  EXPECT_TRUE(cropped.IsBlack(2, 2));
  EXPECT_TRUE(cropped.IsBlack(37, 17));
  // Turned 180 degrees: user (x, y) shows at column 200 - x, row y.
  const Rendered upsideDown(handle, 3, 72);
  // The block lands at columns 140 to 180 and rows 30 to 50.
  EXPECT_TRUE(upsideDown.IsBlack(160, 40));
  EXPECT_TRUE(upsideDown.IsWhite(40, 60));
  ClosePDF(handle);
}

TEST(TamXPdfRaster, RefusesWhatItCannotRender) {
  const uint32_t handle = Open({PageWithBlock(0)});
  ASSERT_NE(handle, 0u);
  struct Case {
    const char* what;
    uint32_t handle;
    int32_t page;
    double dpi;
    int32_t mode;
  };
  // Each case breaks one argument. At 1e6 dpi the 200 pt width alone would be about 2,777,778
  // pixels.
  const Case cases[] = {
      {"page 0", handle, 0, 72, kColourMode32},
      {"page past the end", handle, 2, 72, kColourMode32},
      {"closed handle", handle + 1000, 1, 72, kColourMode32},
      {"other colour mode", handle, 1, 72, 1},
      {"zero resolution", handle, 1, 0, kColourMode32},
      {"negative resolution", handle, 1, -72, kColourMode32},
      {"absurd resolution", handle, 1, 1e6, kColourMode32},
  };
  for (const Case& c : cases) {
    // Each refusal must leave bits null and info.width 0, so the destructor frees nothing.
    const Rendered page(c.handle, c.page, c.dpi, c.mode);
    EXPECT_EQ(page.bits, nullptr) << c.what;
    EXPECT_EQ(page.info.width, 0) << c.what;
  }
  // FreeDIBBits must accept both null and a pointer it never returned without crashing.
  FreeDIBBits(nullptr);
  uint8_t notOurs = 0;
  FreeDIBBits(&notOurs);
  ClosePDF(handle);
}

TEST(TamXPdfRaster, BitmapsOutliveTheirDocument) {
  const uint32_t handle = Open({PageWithBlock(0)});
  ASSERT_NE(handle, 0u);
  const Rendered page(handle, 1, 72);
  // The document is closed before any pixel is read: the bitmap memory stays with the caller until
  // FreeDIBBits.
  ClosePDF(handle);
  ASSERT_NE(page.bits, nullptr);
  // Row 60 from the top at 72 dpi is user y 40, and column 40 is user x 40, both inside the block.
  EXPECT_TRUE(page.IsBlack(40, 60));
}

}  // namespace
}  // namespace TamXPdf
