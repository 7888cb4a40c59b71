// Drawing boxes with the box tool through real mouse events, and undoing and redoing them.
#include <QTest>

#include "gui/designer_fixture.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

class BoxToolTest : public DesignerTest {
 protected:
  // A one-page form whose only box is "box1", written to disk and opened, so the view's document
  // starts equal to its file.
  CPDFView* OpenEmptyForm() {
    FormDocument form;
    form.ResetPages(1);
    const std::string path = folder_.File("Abcd1234.zip");
    test::AddText(form, 1, "box1");  // old naming, so that new boxes continue it
    EXPECT_TRUE(test::WriteRubyFormFile(path, form));
    frame_ = Start({path});
    if (!frame_) return nullptr;
    // A fixed window size gives the view a known size, so logical and device coordinates map the
    // same way in every run.
    SizeFrame(frame_, 1200, 900);
    return frame_->PdfView();
  }
  // Turns a logical form position into view pixels, so that mouse events land on chosen form
  // coordinates.
  QPoint Device(CPDFView* view, int32_t x, int32_t y) {
    const DcPoint at = view->Geometry().LogicalToDevice({x, y});
    return QPoint(at.x, at.y);
  }
  CMainFrame* frame_ = nullptr;
};

TEST_F(BoxToolTest, DraggingDrawsABoxAndUndoRedoTakeItBackAndForth) {
  CPDFView* view = OpenEmptyForm();
  ASSERT_NE(view, nullptr);
  // This command switches to the box tool, as the next assertion checks.
  frame_->OnCommand(2010);
  ASSERT_EQ(view->ToolIndex(), kBoxTool);
  // The action checked here is the one the test later runs as undo.
  EXPECT_FALSE(frame_->Action(40201)->isEnabled()) << "nothing to undo yet";

  const QPoint from = Device(view, 1000, 6000);
  const QPoint to = Device(view, 3000, 5600);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(view, to);
  // Between press and release the view reports a box being drawn.
  EXPECT_TRUE(view->IsDrawingBox());
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_FALSE(view->IsDrawingBox());

  // The new box follows the old-style "box1" with "box2".
  const Field* box = view->Document().FindBox("box2");
  ASSERT_NE(box, nullptr) << "the next old-style name";
  EXPECT_EQ(box->kind, kKindText);
  const Rect drawn = box->GetRect();
  // A tolerance of 8 units allows for the pixel rounding of the positions made by Device.
  EXPECT_NEAR(drawn.left, 1000, 8);
  EXPECT_NEAR(drawn.right, 3000, 8);
  EXPECT_TRUE(view->Document().IsDirty());
  // Action states are refreshed before the undo action's state is read.
  frame_->UpdateCommandStates();
  EXPECT_TRUE(frame_->Action(40201)->isEnabled());

  frame_->OnCommand(40201);
  EXPECT_EQ(view->Document().FindBox("box2"), nullptr);
  // Undoing the only change brings the form back to what the file holds, so it is clean again.
  EXPECT_FALSE(view->Document().IsDirty()) << "back where the file stands";
  frame_->OnCommand(40202);
  ASSERT_NE(view->Document().FindBox("box2"), nullptr);
  // Redo restores the box with exactly the rectangle it was drawn with.
  EXPECT_EQ(view->Document().FindBox("box2")->GetRect(), drawn);

  // Saved, then undone: the form differs from its file again.
  ASSERT_TRUE(frame_->SaveForm());
  EXPECT_FALSE(view->Document().IsDirty());
  // After the save, the file holds the box, so undoing it makes the form differ from the file
  // again.
  frame_->OnCommand(40201);
  EXPECT_TRUE(view->Document().IsDirty());
}

TEST_F(BoxToolTest, ButtonsAndKeysChooseTheKindAndEscapeCancels) {
  CPDFView* view = OpenEmptyForm();
  ASSERT_NE(view, nullptr);
  frame_->OnCommand(2010);
  // Right button: a right-justified text box.
  const QPoint at = Device(view, 2000, 4000);
  QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, at);
  // A right-button press and release without a drag draws a right-justified box (justification 1)
  // 72 units wide.
  QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, at);
  const Text* right = AsText(view->Document().FindBox("box2"));
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->justification, 1);
  EXPECT_EQ(right->GetRect().right - right->GetRect().left, 72) << "a plain click makes a 72-unit box";

  // Escape during a drag draws nothing.
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, Device(view, 2000, 3000));
  QTest::keyClick(view, Qt::Key_Escape);
  // After Escape, the release draws nothing, so no "box3" appears.
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, Device(view, 2500, 2900));
  EXPECT_EQ(view->Document().FindBox("box3"), nullptr);

  // Locked boxes: the tool draws nothing.
  frame_->OnCommand(190);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
  // The same click that drew "box2" earlier draws nothing here.
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(view->Document().FindBox("box3"), nullptr);
}

}  // namespace
}  // namespace quadrata
