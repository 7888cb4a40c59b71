// A designer at work on the real main window, driven only by mouse and key events: draw a box, name it
// through the context menu's properties, nudge it, resize it, copy and paste it, undo and redo, save,
// and find the same boxes in the file.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "formats/zip/zip_reader.h"
#include "gui/designer_fixture.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

std::string Member(const std::string& zip, const std::string& name) {
  ZipReader reader(zip);
  std::string text;
  EXPECT_TRUE(reader.ReadMember(name, text)) << name;
  return text;
}

std::string Format(int32_t tenths) {
  char buffer[32];
  snprintf(buffer, sizeof buffer, "%.1f", tenths / 10.0);
  return buffer;
}

class DesignerAtWork : public DesignerTest {};

TEST_F(DesignerAtWork, DrawsNamesMovesResizesCopiesUndoesAndSaves) {
  const std::string path = folder_.File("Expn2026.zip");
  std::filesystem::copy_file(QUADRATA_SOURCE_DIR "/samples/Expn2026.zip", path);
  const std::string originalXml = Member(path, "doc.xml");
  CMainFrame* frame = Start({path});
  ASSERT_NE(frame, nullptr);
  SizeFrame(frame, 1200, 900);
  QApplication::setActiveWindow(frame);
  CPDFView* view = frame->PdfView();
  auto device = [&](int32_t x, int32_t y) {
    const DcPoint at = view->Geometry().LogicalToDevice({x, y});
    return QPoint(at.x, at.y);
  };
  auto logical = [&](QPoint at) { return view->Geometry().DeviceToLogical({at.x(), at.y()}); };
  auto key = [&](QWidget* to, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(to, k, mods);
    QCoreApplication::processEvents();
  };

  // Draw a text box with the box tool (B).
  key(frame, Qt::Key_B);
  ASSERT_EQ(view->ToolIndex(), kBoxTool);
  const QPoint from = device(1800, 3000);
  const QPoint to = device(3600, 2800);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(view, to);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
  const Field* drawn = view->Document().FindBox("box1_6");
  ASSERT_NE(drawn, nullptr) << "the page's next new-style name";
  // Where the mouse was, as the view reads pixels; one line of the 10-point font high.
  const int32_t left = logical(from).x;
  const int32_t right = logical(to).x;
  const int32_t bottom = logical(to).y;
  EXPECT_EQ(drawn->GetRect(), (Rect{left, bottom + 100, right, bottom}));

  // Select it (S) and name it through the context menu's properties.
  key(frame, Qt::Key_S);
  ASSERT_EQ(view->ToolIndex(), kSelectTool);
  const QPoint inside = device((left + right) / 2, bottom + 50);
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, inside);
  ASSERT_EQ(view->Selection().size(), 1u);
  bool named = false;
  WhenShown(true, [](QWidget* popup) {
    for (QAction* action : static_cast<QMenu*>(popup)->actions())
      if (action->text() == QLatin1String("Properties...")) {
        // Down to the item, then Return, as a keyboard user picks it.
        static_cast<QMenu*>(popup)->setActiveAction(action);
        QTest::keyClick(popup, Qt::Key_Return);
      }
  });
  WhenShown(false, [&](QWidget* dialog) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("boxName"));
    if (!name) return;
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("box1_20"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    named = true;
  });
  QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, inside);
  ASSERT_TRUE(named);
  // The offscreen platform has no window manager to give the window back its focus after the dialog.
  QApplication::setActiveWindow(frame);
  ASSERT_EQ(view->Document().FindBox("box1_6"), nullptr);
  ASSERT_NE(view->Document().FindBox("box1_20"), nullptr);

  // Nudge it: Shift+Right twice (10 each), Up once (5).
  key(view, Qt::Key_Right, Qt::ShiftModifier);
  key(view, Qt::Key_Right, Qt::ShiftModifier);
  key(view, Qt::Key_Up);
  const Rect nudged{left + 20, bottom + 105, right + 20, bottom + 5};
  ASSERT_EQ(view->Document().FindBox("box1_20")->GetRect(), nudged);

  // Resize it by its bottom-right handle (a box one line high has no handles in the middle of its sides).
  const QPoint handle =
      view->TrackerOf(view->Document().FindBox("box1_20"))->HandleRect(kTrackerHitBottomRight).center();
  const QPoint dragged = handle + QPoint(40, 0);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, handle);
  QTest::mouseMove(view, dragged);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, dragged);
  const Rect resized{nudged.left, nudged.top, nudged.right + (logical(dragged).x - logical(handle).x),
                     nudged.bottom};
  ASSERT_EQ(view->Document().FindBox("box1_20")->GetRect(), resized);
  ASSERT_GT(resized.right, nudged.right);

  // Copy and paste it: the copy takes the page's next number.
  key(frame, Qt::Key_C, Qt::ControlModifier);
  key(frame, Qt::Key_V, Qt::ControlModifier);
  ASSERT_NE(view->Document().FindBox("box1_21"), nullptr);

  // Undo twice (the paste, the resize), redo once (the resize).
  key(frame, Qt::Key_Z, Qt::ControlModifier);
  key(frame, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(view->Document().FindBox("box1_21"), nullptr);
  EXPECT_EQ(view->Document().FindBox("box1_20")->GetRect(), nudged);
  key(frame, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(view->Document().FindBox("box1_20")->GetRect(), resized);

  key(frame, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(view->Document().IsDirty());

  // The saved doc.xml: the sample's, with the new box after the page's last box.
  // A new left-justified box has its number formatting switched off and locked.
  const std::string element =
      "<text ref=\"box1_20\" justification=\"left\" insert_commas=\"false_locked\" "
      "negatives_in_parenthesis=\"false_locked\">\n<data/>\n<bbox left=\"" +
      Format(resized.left) + "\" top=\"" + Format(resized.top) + "\" right=\"" + Format(resized.right) +
      "\" bottom=\"" + Format(resized.bottom) + "\"/>\n<font size=\"10\">Courier New</font>\n</text>\n";
  std::string expected = originalXml;
  expected.insert(expected.rfind("</page>"), element);
  EXPECT_EQ(Member(path, "doc.xml"), expected);

  // Opened again, the form holds the same boxes.
  ASSERT_EQ(view->OpenForm(path), OpenResult::Ok);
  ASSERT_NE(view->Document().FindBox("box1_20"), nullptr);
  EXPECT_EQ(view->Document().FindBox("box1_20")->GetRect(), resized);
  EXPECT_EQ(view->Document().FindBox("box1_21"), nullptr);
  EXPECT_NE(view->Document().FindBox("box1_5"), nullptr);
}

}  // namespace
}  // namespace quadrata
