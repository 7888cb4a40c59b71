// Grid data entry on an open form: typing the fields, OK's state, the keys that move the focus, the boxes
// OK makes (one undo step each) and the dialog staying open for the next.
#include "dialogs/grid_entry_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "gui/designer_fixture.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

// Fixture that opens the designer with a grid entry dialog beside the view and gives the tests
// short ways to type, to size the grid and to look up boxes by name.
class GridEntryDialogTest : public DesignerTest {
 protected:
  // The designer on a one-page form holding box1_1, and the dialog open beside it on the default grid.
  CGridDataEntryDialog* Open() {
    frame_ = Start({MakeForm("Abcd1234.zip", 1)});
    if (!frame_) return nullptr;
    SizeFrame(frame_, 1200, 900);
    view_ = frame_->PdfView();
    dialog_ = new CGridDataEntryDialog(*view_, 10, 6, frame_);
    // With WA_DeleteOnClose, closing the dialog frees it, so dialog_ must not be used after
    // Cancel.
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->Create();
    // Processing events lets the dialog show and take focus before any test checks focusWidget.
    QCoreApplication::processEvents();
    return dialog_;
  }
  static void Type(QLineEdit* field, const QString& text) { QTest::keyClicks(field, text); }
  // Page height in logical units, and the number of whole grid lines on it.
  int32_t Height() const { return view_->Geometry().PageHeight(); }
  // Each grid line is 120 logical units and integer division drops a partial line; a page height
  // of 1000 gives 8 lines.
  int32_t GridLines() const { return Height() / 120; }
  Field* Box(const std::string& name) const { return view_->Document().FindBox(name); }

  CMainFrame* frame_ = nullptr;
  CPDFView* view_ = nullptr;
  CGridDataEntryDialog* dialog_ = nullptr;
};

TEST_F(GridEntryDialogTest, OpensEmptyWithTheFocusOnTheLine) {
  ASSERT_NE(Open(), nullptr);
  for (QLineEdit* field : {dialog_->LineField(), dialog_->FirstColumnField(), dialog_->LastColumnField(),
                           dialog_->WidthField(), dialog_->LinesField()})
    EXPECT_TRUE(field->text().isEmpty());
  EXPECT_EQ(dialog_->focusWidget(), dialog_->LineField());
  // The number of lines is enabled only for barcode types, as the later tests show.
  EXPECT_FALSE(dialog_->LinesField()->isEnabled());
  EXPECT_FALSE(dialog_->OkButton()->isEnabled());
  EXPECT_EQ(dialog_->TypeChoice()->currentText(), "Text");
  EXPECT_EQ(dialog_->JustificationChoice()->currentText(), "Left");
  EXPECT_EQ(dialog_->LineField()->maxLength(), 4);
}

TEST_F(GridEntryDialogTest, OkIsEnabledOnlyForACompleteEntry) {
  ASSERT_NE(Open(), nullptr);
  QPushButton* ok = dialog_->OkButton();
  Type(dialog_->LineField(), "1");
  Type(dialog_->FirstColumnField(), "1");
  EXPECT_FALSE(ok->isEnabled()) << "a first column alone places nothing";
  Type(dialog_->WidthField(), "10");
  EXPECT_TRUE(ok->isEnabled());
  Type(dialog_->LastColumnField(), "5");
  // First, last and width together overconstrain the columns, so OK is enabled only when exactly
  // one of last or width goes with first.
  EXPECT_FALSE(ok->isEnabled()) << "first, last and width together";
  QTest::keyClick(dialog_->LastColumnField(), Qt::Key_Backspace);
  EXPECT_TRUE(ok->isEnabled());
  dialog_->LineField()->clear();
  // GridLines() + 1 is one past the page's last whole line.
  Type(dialog_->LineField(), QString::number(GridLines() + 1));
  EXPECT_FALSE(ok->isEnabled()) << "a line beyond the grid";
  dialog_->LineField()->clear();
  Type(dialog_->LineField(), QString::number(GridLines()));
  EXPECT_TRUE(ok->isEnabled()) << "the last line";
}

TEST_F(GridEntryDialogTest, EnterAndTabGoToOkOnceTheEntryIsComplete) {
  ASSERT_NE(Open(), nullptr);
  Type(dialog_->LineField(), "2");
  QTest::keyClick(dialog_->LineField(), Qt::Key_Tab);
  EXPECT_EQ(dialog_->focusWidget(), dialog_->FirstColumnField());
  Type(dialog_->FirstColumnField(), "3");
  // Return on an incomplete entry moves the focus on like Tab instead of pressing OK.
  QTest::keyClick(dialog_->FirstColumnField(), Qt::Key_Return);
  EXPECT_EQ(dialog_->focusWidget(), dialog_->LastColumnField()) << "Enter moves on while OK is disabled";
  EXPECT_EQ(view_->Document().GetPageList(0)->size(), 1u) << "and makes no box";
  QTest::keyClick(dialog_->LastColumnField(), Qt::Key_Tab);
  QTest::keyClick(dialog_->WidthField(), Qt::Key_Tab);
  EXPECT_EQ(dialog_->focusWidget(), dialog_->TypeChoice()) << "the disabled number of lines is passed over";
  Type(dialog_->WidthField(), "4");
  QTest::keyClick(dialog_->WidthField(), Qt::Key_Enter);
  EXPECT_EQ(dialog_->focusWidget(), dialog_->OkButton());
  dialog_->WidthField()->setFocus();
  // Tab from the width field also goes to OK once the entry is complete.
  QTest::keyClick(dialog_->WidthField(), Qt::Key_Tab);
  EXPECT_EQ(dialog_->focusWidget(), dialog_->OkButton());
}

TEST_F(GridEntryDialogTest, OkMakesABoxAndStaysOpenForTheNext) {
  ASSERT_NE(Open(), nullptr);
  const int32_t H = Height();
  ASSERT_GT(H, 0);
  dialog_->JustificationChoice()->setCurrentText("Decimal (NP)");
  Type(dialog_->LineField(), "1");
  Type(dialog_->FirstColumnField(), "1");
  Type(dialog_->WidthField(), "10");
  QTest::mouseClick(dialog_->OkButton(), Qt::LeftButton);

  // The page already holds box1_1, so the new box takes the next name.
  const Text* text = AsText(Box("box1_2"));
  ASSERT_NE(text, nullptr) << "named as the page's next box";
  EXPECT_EQ(text->justification, 4);
  const Rect r = text->GetRect();
  EXPECT_EQ(r.left, 0);
  // Column 1 starts at 0, and a width of 10 columns at 72 units each gives a right edge of 720.
  EXPECT_EQ(r.right, 720);
  // The grid line is 120 units; a text box keeps one line of its font within it, on the line's bottom.
  EXPECT_EQ(r.bottom, H - 120);
  // The box's top is its bottom plus ten times the font size, so a size of 10 makes the box 100
  // units tall inside the 120-unit line.
  EXPECT_EQ(r.top, H - 120 + view_->NewBoxFontSetting().fontSize * 10);
  EXPECT_TRUE(view_->Document().IsDirty());
  EXPECT_TRUE(dialog_->isVisible());
  // After OK the entry fields clear and the focus returns to the line field, ready for the next
  // box.
  EXPECT_TRUE(dialog_->LineField()->text().isEmpty());
  EXPECT_TRUE(dialog_->FirstColumnField()->text().isEmpty());
  EXPECT_TRUE(dialog_->WidthField()->text().isEmpty());
  EXPECT_EQ(dialog_->focusWidget(), dialog_->LineField());
  EXPECT_FALSE(dialog_->OkButton()->isEnabled());

  // A barcode keeps the grid's rectangle whole, columns typed right to left, two lines high.
  dialog_->TypeChoice()->setCurrentText("Code39");
  // Barcodes take no justification, so the choice is disabled.
  EXPECT_FALSE(dialog_->JustificationChoice()->isEnabled());
  ASSERT_TRUE(dialog_->LinesField()->isEnabled());
  Type(dialog_->LineField(), "2");
  Type(dialog_->FirstColumnField(), "20");
  // Typing first 20 and last 11 covers columns 11 to 20, which gives a left edge of 720 and a
  // right edge of 1440.
  Type(dialog_->LastColumnField(), "11");
  Type(dialog_->LinesField(), "2");
  QTest::keyClick(dialog_->LinesField(), Qt::Key_Return);
  ASSERT_EQ(dialog_->focusWidget(), dialog_->OkButton());
  QTest::keyClick(dialog_->OkButton(), Qt::Key_Return);
  const Barcode* barcode = AsBarcode(Box("box1_3"));
  ASSERT_NE(barcode, nullptr);
  EXPECT_EQ(barcode->barcodeType, kCode39);
  EXPECT_EQ(barcode->GetRect(), (Rect{720, H - 120, 1440, H - 360}));

  // Each undo command removes the newest box; after two, the document is no longer dirty.
  frame_->OnCommand(40201);
  EXPECT_EQ(Box("box1_3"), nullptr) << "each box is one undo step";
  EXPECT_NE(Box("box1_2"), nullptr);
  frame_->OnCommand(40201);
  EXPECT_EQ(Box("box1_2"), nullptr);
  EXPECT_FALSE(view_->Document().IsDirty()) << "back to the form as opened";
}

TEST_F(GridEntryDialogTest, TextTakesOneLineAndCancelCloses) {
  ASSERT_NE(Open(), nullptr);
  // PDF417 enables the number of lines; switching back to Text clears and disables it and
  // re-enables justification.
  dialog_->TypeChoice()->setCurrentText("PDF417");
  Type(dialog_->LinesField(), "3");
  dialog_->TypeChoice()->setCurrentText("Text");
  EXPECT_TRUE(dialog_->LinesField()->text().isEmpty());
  EXPECT_FALSE(dialog_->LinesField()->isEnabled());
  EXPECT_TRUE(dialog_->JustificationChoice()->isEnabled());
  QTest::mouseClick(dialog_->CancelButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  // Cancel closes the dialog without placing a box.
  EXPECT_EQ(view_->Document().GetPageList(0)->size(), 1u);
  EXPECT_FALSE(view_->Document().IsDirty());
}

TEST_F(GridEntryDialogTest, ALockedFormKeepsTheEntry) {
  ASSERT_NE(Open(), nullptr);
  // On a locked form, OK places no box and keeps what was typed.
  view_->SetLocked(true);
  Type(dialog_->LineField(), "1");
  Type(dialog_->FirstColumnField(), "1");
  Type(dialog_->LastColumnField(), "3");
  QTest::mouseClick(dialog_->OkButton(), Qt::LeftButton);
  EXPECT_EQ(view_->Document().GetPageList(0)->size(), 1u);
  EXPECT_EQ(dialog_->LastColumnField()->text(), "3") << "nothing typed is lost";
}

}  // namespace
}  // namespace quadrata
