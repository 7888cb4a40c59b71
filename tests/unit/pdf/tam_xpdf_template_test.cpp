#include "pdf/tam_xpdf_template.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/minimal_pdf.h"
#include "pdf/tam_xpdf.h"
#include "pdf/tam_xpdf_raster.h"
#include "support/temp_folder.h"

namespace TamXPdf {
namespace {

using quadrata::fixtures::MinimalPdfPage;
using quadrata::test::ReadFile;
using quadrata::test::TempFolder;

struct Colour {
  int red;
  int green;
  int blue;
};

// The colour at a point of a page rendered at 144 dpi, in points from the top left of the page as shown.
Colour At(uint32_t handle, int32_t page, double xPt, double yPtFromTop) {
  BitmapInfo info;
  uint8_t* bits = ConvertPageToBitmap(handle, page, 144, kColourMode32, info);
  if (!bits) {
    return {-1, -1, -1};
  }
  const uint8_t* pixel =
      bits + static_cast<size_t>(yPtFromTop * 2) * info.stride + 4 * static_cast<size_t>(xPt * 2);
  const Colour colour{pixel[2], pixel[1], pixel[0]};
  FreeDIBBits(bits);
  return colour;
}

bool IsRed(Colour c) { return c.red > 180 && c.green < 120 && c.blue < 120; }
bool IsWhite(Colour c) { return c.red > 230 && c.green > 230 && c.blue > 230; }

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Page 1 as is; page 2 turned, with content that leaves the graphics state scaled and unbalanced.
    pdf = quadrata::fixtures::MakeMinimalPdfPages(
        {{200, 100, {}, 0, ""}, {200, 100, {}, 90, "q 3 0 0 3 0 0 cm"}});
    handle = OpenPDFMem(pdf.data(), pdf.size(), nullptr, nullptr);
    ASSERT_NE(handle, 0u);
  }
  void TearDown() override { ClosePDF(handle); }

  TempFolder folder;
  std::string pdf;
  uint32_t handle = 0;
};

TEST_F(TemplateTest, BoxesAppearWhereTheViewPutsThemOnEveryPage) {
  // Boxes are in tenths of a point, origin at the bottom left of the page as shown.
  const std::vector<TemplateBox> boxes = {
      {1, 500, 800, 1500, 300, "box1_1"},
      {2, 200, 1800, 800, 1200, "box2_(1)"},
  };
  const std::string output = folder.File("template.pdf");
  ASSERT_TRUE(ExportPDFBoxingTemplate(handle, output, boxes));

  const uint32_t result = OpenPDF(output.c_str());
  ASSERT_NE(result, 0u);
  int32_t count = 0;
  ASSERT_TRUE(GetPageCount(result, count));
  EXPECT_EQ(count, 2);
  // Page 1 (100 pt high): the box runs x 50..150, y 30..80, i.e. 20..70 from the top.
  EXPECT_TRUE(IsRed(At(result, 1, 50, 50)));
  EXPECT_TRUE(IsRed(At(result, 1, 150, 50)));
  EXPECT_TRUE(IsRed(At(result, 1, 100, 20)));
  EXPECT_TRUE(IsRed(At(result, 1, 100, 70)));
  EXPECT_TRUE(IsWhite(At(result, 1, 120, 50)));
  EXPECT_TRUE(IsWhite(At(result, 1, 40, 50)));
  // Page 2 as shown is 100 x 200 pt: the box runs x 20..80, y 120..180, i.e. 20..80 from the top.
  EXPECT_TRUE(IsRed(At(result, 2, 20, 50)));
  EXPECT_TRUE(IsRed(At(result, 2, 80, 50)));
  EXPECT_TRUE(IsRed(At(result, 2, 50, 80)));
  EXPECT_TRUE(IsWhite(At(result, 2, 60, 60)));
  EXPECT_TRUE(IsWhite(At(result, 2, 50, 150)));
  ClosePDF(result);

  // The open document is not changed by exporting.
  size_t size = 0;
  ASSERT_TRUE(GetPDFBuffer(handle, nullptr, size));
  EXPECT_EQ(size, pdf.size());
}

TEST_F(TemplateTest, RefusedExportLeavesNothingBehind) {
  const std::string output = folder.File("template.pdf");
  EXPECT_FALSE(ExportPDFBoxingTemplate(handle, output, {{3, 0, 100, 100, 0, "box3_1"}}));
  EXPECT_FALSE(ExportPDFBoxingTemplate(handle, output, {{0, 0, 100, 100, 0, "box0_1"}}));
  EXPECT_FALSE(ExportPDFBoxingTemplate(handle + 1000, output, {}));
  EXPECT_FALSE(ExportPDFBoxingTemplate(handle, folder.File("missing/template.pdf"), {}));
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(TemplateTest, ReplacesAnExistingFileWhole) {
  const std::string output = folder.File("template.pdf");
  ASSERT_TRUE(quadrata::test::WriteFile(output, "old contents"));
  ASSERT_TRUE(ExportPDFBoxingTemplate(handle, output, {}));
  const std::string written = ReadFile(output);
  EXPECT_EQ(written.rfind("%PDF-", 0), 0u);
  const uint32_t result = OpenPDFMem(written.data(), written.size(), nullptr, nullptr);
  EXPECT_NE(result, 0u);
  ClosePDF(result);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
}  // namespace TamXPdf
