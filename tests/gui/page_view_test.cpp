// The page view in the running designer: zoom, scrolling, page keys and what each display mode paints.
#include <QTest>

#include "gui/designer_fixture.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

class PageViewTest : public DesignerTest {
 protected:
  CPDFView* Open(int pages) {
    frame_ = Start({MakeForm("Abcd1234.zip", pages)});
    if (!frame_) return nullptr;
    SizeFrame(frame_, 1200, 900);
    return frame_->PdfView();
  }
  // Waits for the page image of the current page and zoom.
  static bool WaitForImage(CPDFView* view) {
    for (int i = 0; i < 3000 && !view->HasCurrentPageImage(); ++i) QTest::qWait(10);
    return view->HasCurrentPageImage();
  }
  CMainFrame* frame_ = nullptr;
};

TEST_F(PageViewTest, FitWidthThenFourZoomInsAndTheFifthIsRefused) {
  CPDFView* view = Open(1);
  ASSERT_NE(view, nullptr);
  frame_->OnCommand(6020);
  const float fit = view->Geometry().ZoomFactor();
  EXPECT_EQ(view->PageRect().width(), view->ClientRect().width());
  for (int i = 1; i <= 4; ++i) {
    frame_->OnCommand(6000);
    EXPECT_GT(view->Geometry().ZoomFactor(), fit * (1.0f + 0.4f * static_cast<float>(i))) << i;
  }
  const float fourth = view->Geometry().ZoomFactor();
  frame_->OnCommand(300);
  EXPECT_EQ(view->Geometry().ZoomFactor(), fourth) << "the fifth zoom-in is refused";

  for (int i = 0; i < 12; ++i) frame_->OnCommand(6010);
  frame_->OnCommand(134);
  const float page = view->Geometry().ZoomFactor();
  frame_->OnCommand(310);
  EXPECT_EQ(view->Geometry().ZoomFactor(), page) << "zooming out stops at the whole page";
  EXPECT_LE(view->PageRect().height(), view->ClientRect().height());
  ASSERT_TRUE(WaitForImage(view));
  EXPECT_EQ(view->grab().toImage().pixelColor(view->PageRect().center()), QColor(Qt::white));
}

TEST_F(PageViewTest, PageKeysScrollAndTurnPages) {
  CPDFView* view = Open(2);
  ASSERT_NE(view, nullptr);
  frame_->OnCommand(6020);  // fit width: the page is taller than the view
  ASSERT_GT(view->Geometry().VerticalBar().maximum, view->Geometry().VerticalBar().page);
  int downs = 0;
  while (view->CurrentPage() == 1 && downs < 50) {
    frame_->OnCommand(157);
    ++downs;
  }
  EXPECT_GT(downs, 1) << "a page down scrolls first";
  EXPECT_EQ(view->CurrentPage(), 2);
  EXPECT_EQ(view->Geometry().VerticalBar().position, 0) << "the next page shows from its top";
  frame_->OnCommand(158);
  EXPECT_EQ(view->CurrentPage(), 1);
  const ScrollBarState bar = view->Geometry().VerticalBar();
  EXPECT_EQ(bar.position, bar.maximum - bar.page + 1) << "the previous page shows from its bottom";

  // The wheel scrolls a line; with Ctrl it zooms.
  const float zoom = view->Geometry().ZoomFactor();
  QWheelEvent up(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                 Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &up);
  EXPECT_LT(view->Geometry().VerticalBar().position, bar.position);
  QWheelEvent zoomIn(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                     Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &zoomIn);
  EXPECT_GT(view->Geometry().ZoomFactor(), zoom);
}

// A page seen a moment ago is shown again at once; a new zoom asks for a new image.
TEST_F(PageViewTest, GoingBackToAPageRasterisesNothingStillValid) {
  CPDFView* view = Open(2);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitForImage(view));
  frame_->OnCommand(5020);
  ASSERT_TRUE(WaitForImage(view));
  frame_->OnCommand(5000);
  EXPECT_TRUE(view->HasCurrentPageImage()) << "page 1's image was kept";
  frame_->OnCommand(6000);
  EXPECT_FALSE(view->HasCurrentPageImage()) << "a new zoom needs a new image";
  EXPECT_TRUE(WaitForImage(view));
}

// Each display mode paints its boxes its own way; the counter box is never drawn.
TEST_F(PageViewTest, DisplayModesPaintTheirColours) {
  FormDocument form;
  form.ResetPages(1);
  Text* required = test::AddText(form, 1, "box1_1");
  form.SetBoxRect(required, Rect{1000, 6000, 3000, 5000});
  required->required = true;
  required->fontLocked = true;
  test::AddCid(form, 1, "cid1_1");  // brings the counter box
  const std::string path = folder_.File("Abcd1234.zip");
  ASSERT_TRUE(test::WriteRubyFormFile(path, form));
  frame_ = Start({path});
  ASSERT_NE(frame_, nullptr);
  CPDFView* view = frame_->PdfView();
  SizeFrame(frame_, 1200, 1500);
  frame_->OnCommand(6020);
  ASSERT_NE(view->Document().FindBox("box1_65535"), nullptr);

  const QRect page = view->PageRect();
  const double scale = page.width() / 6120.0;
  const QPoint inside(page.left() + static_cast<int>(2000 * scale),
                      page.top() + static_cast<int>((7920 - 5500) * scale));
  struct Case {
    int command;
    QColor fill;
  };
  for (const Case c : {Case{4002, QColor(255, 0, 255)}, Case{4003, QColor(0, 255, 0)},
                       Case{4004, QColor(153, 216, 234)}, Case{4001, QColor(Qt::white)}}) {
    frame_->OnCommand(c.command);
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixelColor(inside), c.fill) << c.command;
  }
  // The counter box sits at the page's bottom-left corner with no area; nothing is drawn there.
  const QImage shot = view->grab().toImage();
  EXPECT_EQ(shot.pixelColor(page.left() + 2, page.bottom() - 2), QColor(Qt::white));
}

// The mouse read-out shows where the pointer is in the units of the settings (the read-out's own
// arithmetic is the geometry's, tested there).
TEST_F(PageViewTest, TheMouseReadOutFollowsThePointerAndTheUnits) {
  CPDFView* view = Open(1);
  ASSERT_NE(view, nullptr);
  const QPoint device = view->PageRect().center();
  QTest::mouseMove(view, device);
  const DcPoint logical = view->Geometry().DeviceToLogical({device.x(), device.y()});
  EXPECT_NEAR(logical.x, 3060, 20);
  EXPECT_EQ(Status(*frame_, 3) + "\n", view->Geometry().PositionText(logical));
  view->SetUnits(1002, 10, 6, 0);
  QTest::mouseMove(view, device + QPoint(1, 0));
  QTest::mouseMove(view, device);
  EXPECT_EQ(Status(*frame_, 3) + "\n", view->Geometry().PositionText(logical));
  EXPECT_EQ(Status(*frame_, 3).rfind("X: 4.2", 0), 0u) << "inches: 3060 tenths of a point is 4.25 in";
}

}  // namespace
}  // namespace quadrata
