/*
 * Checks PrintForm twice over, once for each PrintWay the suite is instantiated with. Each test
 * opens the designer on a form converted from a generated PDF of given page sizes. It prints
 * through a QPrinter set to write a PDF file, then reads the result back through TamXPdf: page
 * sizes, page count, or a rasterised page. The prompter's messages show when legal paper was asked
 * for and which errors were reported.
 */
#include "app/printing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/minimal_pdf.h"
#include "gui/designer_fixture.h"
#include "model/form_document.h"
#include "pdf/tam_xpdf.h"
#include "support/ruby_form_fixtures.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "view/form_printing.h"
#include "view/page_rasterizer.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

using Size = std::pair<int32_t, int32_t>;
// Width and height in points. Landscape swaps the portrait pair, and legal is 612 x 1008.
constexpr Size kPortrait{612, 792};
constexpr Size kLandscape{792, 612};
constexpr Size kLegal{612, 1008};

class PrintingTest : public DesignerTest, public ::testing::WithParamInterface<PrintWay> {
 protected:
  // The designer on a form converted from a PDF of empty pages of these sizes.
  CPDFView* StartOnPages(const std::vector<Size>& sizes) {
    std::vector<std::pair<double, double>> pages;
    // MakeMinimalPdf takes the sizes as doubles.
    for (const Size& size : sizes) pages.emplace_back(size.first, size.second);
    const std::string pdf = folder_.File("Mixed.pdf");
    EXPECT_TRUE(test::WriteFile(pdf, fixtures::MakeMinimalPdf(pages)));
    CMainFrame* frame = Start({pdf});
    if (!frame) return nullptr;
    // Each size must become one page of the converted form before printing means anything.
    EXPECT_EQ(frame->PdfView()->PageCount(), static_cast<int>(sizes.size()));
    return frame->PdfView();
  }

  PrintResult Print(CPDFView& view, PrintRequest request, const std::string& name = "out.pdf") {
    // Every call sets output_, so PrintedPages and the tests read the file just printed.
    output_ = folder_.File(name);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(output_));
    // The way always comes from the test parameter, so callers leave it unset.
    request.way = GetParam();
    return PrintForm(view, printer, request, nullptr);
  }

  // The printed pages' sizes in points, as the PDF layer reads them.
  std::vector<Size> PrintedPages() const {
    std::vector<Size> sizes;
    const uint32_t handle = TamXPdf::OpenPDF(output_.c_str());
    // A failed open gives an empty list, which fails every size comparison.
    if (!handle) return sizes;
    int32_t count = 0;
    // Return values are not checked; if the call fails, count stays 0 and no pages are read.
    TamXPdf::GetPageCount(handle, count);
    for (int32_t page = 1; page <= count; ++page) {
      Size size;
      TamXPdf::GetPageSize(handle, page, size.first, size.second);
      sizes.push_back(size);
    }
    TamXPdf::ClosePDF(handle);
    return sizes;
  }

  size_t LegalPrompts() const {
    size_t count = 0;
    for (const auto& message : prompter_.messages) {
      // Only the legal-paper prompt with the caption Message is counted.
      if (message.text == kLegalPaperPrompt && message.caption == "Message") ++count;
    }
    return count;
  }

  std::string output_;
};

TEST_P(PrintingTest, EachPageGetsThePaperAndOrientationOfItsSize) {
  CPDFView* view = StartOnPages({kPortrait, kLandscape, kLegal, kLegal, kPortrait, kLegal});
  ASSERT_NE(view, nullptr);
  prompter_.messages.clear();
  PrintRequest request;
  request.pages = {1, 6};
  EXPECT_EQ(Print(*view, request), PrintResult::Printed);
  EXPECT_EQ(PrintedPages(), (std::vector<Size>{kPortrait, kLandscape, kLegal, kLegal, kPortrait, kLegal}));
  // Prompts come at page 3, after landscape, and page 6, after portrait. Page 4 follows a legal
  // page, so it asks nothing.
  EXPECT_EQ(LegalPrompts(), 2u) << "asked when the paper changes to legal, not for every legal page";
  EXPECT_EQ(prompter_.messages.size(), 2u);
  // The structure checks are extra and run only when qpdf is installed.
  if (test::HaveProgram("qpdf")) {
    const test::ProgramResult checked = test::RunProgram({"qpdf", "--check", output_});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    const test::ProgramResult pages = test::RunProgram({"qpdf", "--show-npages", output_});
    EXPECT_EQ(pages.output, "6\n");
  }
}

TEST_P(PrintingTest, CancelStopsAfterThePageBeingPrinted) {
  CPDFView* view = StartOnPages({kPortrait, kLandscape, kPortrait});
  ASSERT_NE(view, nullptr);
  PrintRequest request;
  request.pages = {1, 3};
  std::vector<int32_t> seen;
  // The callback sees page 1 with done 0, then page 2 with done 1, and cancels there. So page 2 is
  // never printed.
  request.onPage = [&](int32_t page, int32_t done, bool& cancel) {
    seen.push_back(page);
    if (done == 1) cancel = true;
  };
  EXPECT_EQ(Print(*view, request), PrintResult::Cancelled);
  EXPECT_EQ(PrintedPages(), (std::vector<Size>{kPortrait}));
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2}));
}

TEST_P(PrintingTest, CopiesAndRangeFollowTheRequest) {
  CPDFView* view = StartOnPages({kLegal, kPortrait, kLandscape});
  ASSERT_NE(view, nullptr);
  prompter_.messages.clear();
  PrintRequest request;
  request.pages = {2, 3};
  request.copies = 2;
  request.collate = true;
  EXPECT_EQ(Print(*view, request, "collated.pdf"), PrintResult::Printed);
  // Collated copies repeat the whole range (2, 3, 2, 3). Uncollated copies repeat each page (2, 2,
  // 3, 3).
  EXPECT_EQ(PrintedPages(), (std::vector<Size>{kPortrait, kLandscape, kPortrait, kLandscape}));
  request.collate = false;
  EXPECT_EQ(Print(*view, request, "uncollated.pdf"), PrintResult::Printed);
  EXPECT_EQ(PrintedPages(), (std::vector<Size>{kPortrait, kPortrait, kLandscape, kLandscape}));
  EXPECT_EQ(LegalPrompts(), 0u) << "the legal page is outside the range";
}

TEST_P(PrintingTest, TheBoxesAreDrawnOverTheEmptyPage) {
  FormDocument doc;
  doc.ResetPages(1);
  // 200 x 100 points, 100 points from the left and 400 up from the bottom (y grows upwards).
  test::AddText(doc, 1, "box1_1")->rect = Rect{1000, 5000, 3000, 4000};
  const std::string form = folder_.File("Boxes.zip");
  ASSERT_TRUE(test::WriteRubyFormFile(form, doc));
  CMainFrame* frame = Start({form});
  ASSERT_NE(frame, nullptr);
  PrintRequest request;
  request.pages = {1, 1};
  ASSERT_EQ(Print(*frame->PdfView(), request), PrintResult::Printed);
  const uint32_t handle = TamXPdf::OpenPDF(output_.c_str());
  ASSERT_NE(handle, 0u);
  // At 72 dpi one pixel is one point, so the page image is 612 x 792.
  const QImage page = PageRasterizer::Rasterize(handle, 1, 72);
  TamXPdf::ClosePDF(handle);
  ASSERT_FALSE(page.isNull());
  // Counts every pixel that is not pure white, and grows a bounding rect around them.
  int inked = 0;
  QRect inkedArea;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      if (page.pixel(x, y) == qRgb(255, 255, 255)) continue;
      ++inked;
      inkedArea |= QRect(x, y, 1, 1);
    }
  }
  EXPECT_GT(inked, 20) << "the box's outline and label are printed";
  // Where the box is on the page: logical units are tenths of a point from the bottom-left corner.
  const PageList* boxes = frame->PdfView()->Document().GetPageList(0);
  ASSERT_TRUE(boxes && !boxes->empty());
  const Rect r = boxes->front()->GetRect();
  // Logical rect {1000, 5000, 3000, 4000} gives x from 100 to 300 and y from 292 to 392 once
  // flipped against 792. The 12-pixel margin allows for line width and label.
  const QRect box = QRect(QPoint(r.left / 10, 792 - r.top / 10), QPoint(r.right / 10, 792 - r.bottom / 10))
                        .normalized()
                        .adjusted(-12, -12, 12, 12);
  EXPECT_GE(inkedArea.width(), 190) << "the outline spans the box";
  EXPECT_TRUE(box.contains(inkedArea))
      << "box at " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height() << ", ink at "
      << inkedArea.x() << "," << inkedArea.y() << " " << inkedArea.width() << "x" << inkedArea.height();
}

TEST_P(PrintingTest, ABadRangeIsRefusedWithAMessage) {
  CPDFView* view = StartOnPages({kPortrait});
  ASSERT_NE(view, nullptr);
  prompter_.messages.clear();
  PrintRequest request;
  // Page 2 does not exist on a one-page form, so nothing is printed and no file is made.
  request.pages = {1, 2};
  EXPECT_EQ(Print(*view, request), PrintResult::Failed);
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text, kPrintStartError);
  EXPECT_EQ(prompter_.messages[0].caption, "Error Message");
  EXPECT_FALSE(std::filesystem::exists(output_));
}

INSTANTIATE_TEST_SUITE_P(BothWays, PrintingTest,
                         ::testing::Values(PrintWay::ViewDraws, PrintWay::LibraryDraws),
                         [](const ::testing::TestParamInfo<PrintWay>& info) {
                           // Gives each instantiated test a readable suffix instead of an index.
                           return info.param == PrintWay::ViewDraws ? "ViewDraws" : "LibraryDraws";
                         });

TEST_F(DesignerTest, ThePrintDialogsChoicesMakeTheRequest) {
  ASSERT_NE(Start({}), nullptr) << "a printer needs the application";
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setCopyCount(3);
  printer.setCollateCopies(false);
  printer.setPrintRange(QPrinter::PageRange);
  printer.setFromTo(2, 9);
  // The results show 4 acting as the page count and 3 as the current page. Range 2 to 9 is cut to
  // {2, 4}, Selection gives {3, 3}, and AllPages gives {1, 4}.
  PrintRequest request = RequestFromPrinter(printer, 4, 3, PrintWay::LibraryDraws);
  EXPECT_EQ(request.pages, (PageSpan{2, 4}));
  EXPECT_EQ(request.copies, 3);
  EXPECT_FALSE(request.collate);
  EXPECT_EQ(request.way, PrintWay::LibraryDraws);
  printer.setPrintRange(QPrinter::Selection);
  EXPECT_EQ(RequestFromPrinter(printer, 4, 3, PrintWay::ViewDraws).pages, (PageSpan{3, 3}));
  printer.setPrintRange(QPrinter::AllPages);
  EXPECT_EQ(RequestFromPrinter(printer, 4, 3, PrintWay::ViewDraws).pages, (PageSpan{1, 4}));
}

}  // namespace
}  // namespace quadrata
