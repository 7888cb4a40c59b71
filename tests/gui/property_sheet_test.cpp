// The property sheet on the selected boxes: merged fonts, pages by kind, cancel, and one undo step.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "dialogs/field_prop_sheet.h"
#include "gui/designer_fixture.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

class PropertySheetTest : public DesignerTest {
 protected:
  // Builds a one-page form with two text boxes whose face, size and italic differ, and one QR
  // barcode, then writes it and starts the main window on it. Returns null when the window does
  // not start, and each test stops on that with ASSERT_NE.
  CPDFView* Open() {
    FormDocument form;
    form.ResetPages(1);
    Text* a = test::AddText(form, 1, "box1");
    a->rect = {1000, 6000, 2000, 5800};
    a->fontName = "Arial";
    a->fontSize = 10;
    Text* b = test::AddText(form, 1, "box2");
    b->rect = {1000, 5000, 2000, 4800};
    b->fontName = "Courier New";
    b->fontSize = 12;
    b->italic = true;
    Barcode* c = test::AddBarcode(form, 1, "box3");
    c->rect = {3000, 5000, 4000, 4000};
    c->barcodeType = kQrCode;
    const std::string path = folder_.File("Abcd1234.zip");
    EXPECT_TRUE(test::WriteRubyFormFile(path, form));
    frame_ = Start({path});
    if (!frame_) return nullptr;
    SizeFrame(frame_, 1200, 900);
    view_ = frame_->PdfView();
    return view_;
  }
  // Clears first so that a selection from an earlier step does not carry into the next sheet.
  void SelectOnly(std::initializer_list<const char*> names) {
    view_->ClearSelection();
    for (const char* name : names) view_->Select(view_->Document().FindBox(name), false);
  }
  // Opens the sheet with the properties command and runs `edit` on it; `button` then ends it.
  void WithSheet(std::function<void(CFieldPropSheet*)> edit, QDialogButtonBox::StandardButton button) {
    // ran is read only after OnCommand returns, so it proves the callback ran while the command
    // was still running. A selection that brings up a message instead of the sheet leaves it
    // false.
    bool ran = false;
    WhenShown(false, [&](QWidget* shown) {
      auto* sheet = qobject_cast<CFieldPropSheet*>(shown);
      // A shown window that is not the sheet is closed, and the edits are skipped for it.
      if (!sheet) return shown->close();
      edit(sheet);
      // The click is what ends the sheet, so it must come after the edits: Ok applies them and
      // Cancel drops them.
      QTest::mouseClick(sheet->findChild<QDialogButtonBox*>()->button(button), Qt::LeftButton);
      ran = true;
      return true;
    });
    frame_->OnCommand(131);
    EXPECT_TRUE(ran) << "the sheet opened";
  }
  static QTabWidget* Tabs(CFieldPropSheet* sheet) { return sheet->findChild<QTabWidget*>(); }

  CMainFrame* frame_ = nullptr;
  CPDFView* view_ = nullptr;
};

TEST_F(PropertySheetTest, OnlyBoldKeepsFacesAndSizesAndIsOneUndoStep) {
  ASSERT_NE(Open(), nullptr);
  SelectOnly({"box1", "box2"});
  WithSheet(
      [](CFieldPropSheet* sheet) {
        EXPECT_EQ(sheet->windowTitle(), "Multiple Properties");
        Tabs(sheet)->setCurrentIndex(CFieldPropSheet::kChooseFont);
        auto* face = sheet->findChild<QComboBox*>(QStringLiteral("face"));
        auto* size = sheet->findChild<QComboBox*>(QStringLiteral("size"));
        // Blank face and size show that the boxes disagree (Arial 10 against Courier New 12), and
        // leaving them blank is what keeps each box's own face and size below.
        EXPECT_EQ(face->currentText(), "") << "the faces differ";
        EXPECT_EQ(size->currentText(), "") << "the sizes differ";
        auto* style = sheet->findChild<QComboBox*>(QStringLiteral("style"));
        EXPECT_EQ(style->currentIndex(), -1) << "the styles differ";
        style->setCurrentIndex(1);  // Bold
        // QComboBox::activated fires on user action only, not on setCurrentIndex, so the test
        // emits it itself for the sheet to take the choice.
        emit style->activated(1);
      },
      QDialogButtonBox::Ok);
  const Text* a = AsText(view_->Document().FindBox("box1"));
  const Text* b = AsText(view_->Document().FindBox("box2"));
  EXPECT_TRUE(a->bold && b->bold);
  // box2 was italic, and a chosen style replaces the whole style, so its italic is cleared rather
  // than bold being added to it.
  EXPECT_FALSE(b->italic) << "the style chosen is bold, not bold italic";
  EXPECT_EQ(a->fontName, "Arial");
  EXPECT_EQ(b->fontName, "Courier New");
  EXPECT_EQ(b->fontSize, 12);
  EXPECT_EQ(view_->Selection().size(), 2u) << "the edited boxes stay selected";

  // After command 40201, box1 is plain and box2 is italic again, and nothing is left to undo, so
  // that single command reversed the edits to both boxes together.
  frame_->OnCommand(40201);
  EXPECT_FALSE(AsText(view_->Document().FindBox("box1"))->bold);
  EXPECT_TRUE(AsText(view_->Document().FindBox("box2"))->italic);
  EXPECT_FALSE(view_->CanUndo()) << "the sheet was one step";
}

TEST_F(PropertySheetTest, BarcodesShowOnlyTheGeneralPageAndCancelChangesNothing) {
  ASSERT_NE(Open(), nullptr);
  SelectOnly({"box3"});
  WithSheet(
      [](CFieldPropSheet* sheet) {
        QTabWidget* tabs = Tabs(sheet);
        EXPECT_TRUE(tabs->isTabEnabled(CFieldPropSheet::kFieldProps));
        for (int page :
             {CFieldPropSheet::kChooseFont, CFieldPropSheet::kValidation, CFieldPropSheet::kFieldTraits})
          EXPECT_FALSE(tabs->isTabEnabled(page)) << page;
        auto* kind = sheet->findChild<QComboBox*>(QStringLiteral("kind"));
        EXPECT_EQ(kind->currentIndex(), kChoiceQrCode);
        // Changing the kind enables the pages at once, before any button is pressed. Cancel must
        // still leave box3 a barcode, the document clean and the undo list empty.
        kind->setCurrentIndex(kChoiceText);
        emit kind->activated(kChoiceText);
        EXPECT_TRUE(tabs->isTabEnabled(CFieldPropSheet::kFieldTraits)) << "text brings the pages back";
      },
      QDialogButtonBox::Cancel);
  EXPECT_EQ(view_->Document().FindBox("box3")->kind, kKindBarcode);
  EXPECT_EQ(view_->Selection().size(), 1u);
  EXPECT_FALSE(view_->Document().IsDirty());
  EXPECT_FALSE(view_->CanUndo());
}

TEST_F(PropertySheetTest, TraitsAndKindChangesAndTheMixedTypeMessage) {
  ASSERT_NE(Open(), nullptr);
  SelectOnly({"box1", "box3"});
  // Sent directly rather than through WithSheet, because a text box and a barcode selected
  // together bring up only the error message that the prompter records, not the sheet.
  frame_->OnCommand(131);
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text, "You must select fields of the same type.");
  EXPECT_EQ(prompter_.messages[0].caption, "Error");

  SelectOnly({"box2"});
  WithSheet(
      [](CFieldPropSheet* sheet) {
        auto* justification = sheet->findChild<QComboBox*>(QStringLiteral("justification"));
        justification->setCurrentIndex(2);  // centred: numbers are not formatted
        emit justification->activated(2);
        auto* visible = sheet->findChild<QCheckBox*>(QStringLiteral("visible"));
        visible->click();
      },
      QDialogButtonBox::Ok);
  const Text* b = AsText(view_->Document().FindBox("box2"));
  EXPECT_EQ(b->justification, 2);
  EXPECT_FALSE(b->visible);
  // With centred justification the test expects comma insertion to be switched off and locked, and
  // a second message warning that the traits changed.
  EXPECT_FALSE(b->insertCommas);
  EXPECT_TRUE(b->commasLocked);
  ASSERT_EQ(prompter_.messages.size(), 2u);
  EXPECT_EQ(prompter_.messages[1].text, "Field Traits were changed.");
  EXPECT_EQ(prompter_.messages[1].caption, "Warning");

  // A text box made a QR code keeps its name and place.
  const Rect place = view_->Document().FindBox("box2")->GetRect();
  // The kind change leaves a barcode under the same name, so AsBarcode must succeed and its
  // rectangle must equal the one read before.
  WithSheet(
      [](CFieldPropSheet* sheet) {
        auto* kind = sheet->findChild<QComboBox*>(QStringLiteral("kind"));
        kind->setCurrentIndex(kChoiceQrCode);
        emit kind->activated(kChoiceQrCode);
      },
      QDialogButtonBox::Ok);
  const Barcode* qr = AsBarcode(view_->Document().FindBox("box2"));
  ASSERT_NE(qr, nullptr);
  EXPECT_EQ(qr->barcodeType, kQrCode);
  EXPECT_EQ(qr->GetRect(), place);
}

}  // namespace
}  // namespace quadrata
