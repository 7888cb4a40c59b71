// The auto-fill dialog on an open form: showing and choosing rules per justification, the character and
// number fields, the options, the exceptions list, and OK against Cancel.
#include "dialogs/auto_fill_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <ostream>

#include "gui/designer_fixture.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

// Edits a cell as the user does: the cell's editor, the text typed, Enter to end the edit.
void EditCell(QTableWidget* list, int row, int column, const QString& text) {
  // Opens the cell's editor only when the cell has none yet, so a cell already being edited keeps
  // its open editor.
  const QModelIndex index = list->model()->index(row, column);
  if (!list->indexWidget(index)) list->edit(index);
  auto* editor = qobject_cast<QLineEdit*>(list->indexWidget(index));
  // An ASSERT in a helper returns only from the helper, so the row and column are printed to show
  // which cell had no line-edit editor.
  ASSERT_NE(editor, nullptr) << row << " " << column;
  // Selecting first makes the typed text replace the cell's old value rather than join it, so "80"
  // over "8" stays "80".
  editor->selectAll();
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  // The delegate ends the edit from the event loop.
  QCoreApplication::processEvents();
}

}  // namespace

// Lets gtest print a rule in a failure message as {kind, "text", flag}, for example {1, "9.12",
// 1}.
void PrintTo(const AutoFillRule& rule, std::ostream* out) {
  *out << "{" << rule.kind << ", \"" << rule.text << "\", " << rule.flag << "}";
}
void PrintTo(const AutoFillException& exception, std::ostream* out) {
  *out << "{\"" << exception.reference << "\", \"" << exception.data << "\"}";
}

namespace {

// Each test opens a one-page form with one text box and keeps the frame to parent its dialogs.
class AutoFillDialogTest : public DesignerTest {
 protected:
  // Returns null when the designer fails to start, so callers assert on the result before using
  // it.
  FormDocument* Open() {
    frame_ = Start({MakeForm("Abcd1234.zip", 1)});
    if (!frame_) return nullptr;
    return &frame_->PdfView()->Document();
  }
  static void Choose(CAutoFillDialog& dialog, const char* justification) {
    const auto found =
        dialog.Justifications()->findItems(QString::fromLatin1(justification), Qt::MatchExactly);
    // Exactly one match is required, so a missing or repeated justification name fails here, not
    // in a later step.
    ASSERT_EQ(found.size(), 1) << justification;
    dialog.Justifications()->setCurrentItem(found.front());
  }
  // At the button's left end, where a check box's indicator is whatever room the layout gives it.
  static void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }
  // Ends the dialog with a real mouse click on a standard button, so the dialog's own accept or
  // reject handling runs.
  static void End(CAutoFillDialog& dialog, QDialogButtonBox::StandardButton which) {
    Click(dialog.findChild<QDialogButtonBox*>()->button(which));
  }

  CMainFrame* frame_ = nullptr;
};

TEST_F(AutoFillDialogTest, ChoicesBecomeTheFormsRulesOnOk) {
  FormDocument* doc = Open();
  ASSERT_NE(doc, nullptr);
  // The form's only rule before the dialog opens: Center with kind 5, no text and the flag set.
  doc->autoFill.SetRule("Center", {5, "", true});
  CAutoFillDialog dialog(*doc, frame_);
  dialog.Create();

  QStringList names;
  for (int row = 0; row < dialog.Justifications()->count(); ++row)
    names << dialog.Justifications()->item(row)->text();
  // All five justifications are listed in this order whether or not they have a rule; Left is the
  // one shown first.
  EXPECT_EQ(names, QStringList({"Left", "Right", "Center", "Decimal", "Decimal_NP"}));
  EXPECT_TRUE(dialog.RuleButton(CAutoFillDialog::kNoRule)->isChecked()) << "Left has no rule";
  EXPECT_FALSE(dialog.FlagBox()->isEnabled());

  Choose(dialog, "Center");
  EXPECT_TRUE(dialog.RuleButton(5)->isChecked());
  EXPECT_TRUE(dialog.FlagBox()->isEnabled());
  EXPECT_TRUE(dialog.FlagBox()->isChecked());
  // Kind 5 uses neither the character field nor the number field, but it does use the flag.
  EXPECT_FALSE(dialog.CharacterField()->isEnabled());

  // Left: a character rule; typing keeps one character, and only a digit takes a number.
  Choose(dialog, "Left");
  Click(dialog.RuleButton(1));
  ASSERT_TRUE(dialog.CharacterField()->isEnabled());
  EXPECT_FALSE(dialog.TextField()->isEnabled());
  QTest::keyClicks(dialog.CharacterField(), "XY");
  // The field keeps one character, so only "X" of "XY" remains, and a letter leaves the number
  // field off.
  EXPECT_EQ(dialog.CharacterField()->text(), "X");
  EXPECT_FALSE(dialog.NumberField()->isEnabled());
  dialog.CharacterField()->clear();
  QTest::keyClicks(dialog.CharacterField(), "9");
  ASSERT_TRUE(dialog.NumberField()->isEnabled());
  // Character "9" and number "12" are stored together as the text "9.12", as the expected rules
  // show.
  QTest::keyClicks(dialog.NumberField(), "12");
  // Left starts with the flag unchecked, so this click makes Left's stored flag true.
  Click(dialog.FlagBox());

  // Right: a text rule; Decimal: a rule without text, then none again.
  Choose(dialog, "Right");
  Click(dialog.RuleButton(2));
  QTest::keyClicks(dialog.TextField(), "N/A");
  Choose(dialog, "Decimal");
  Click(dialog.RuleButton(7));
  // Decimal gets kind 7 and then no rule again, so Decimal never appears in the stored rules.
  Click(dialog.RuleButton(CAutoFillDialog::kNoRule));
  EXPECT_FALSE(dialog.FlagBox()->isEnabled());
  Choose(dialog, "Center");
  // Removes the Center rule the form had, leaving only Left and Right after OK.
  Click(dialog.RuleButton(CAutoFillDialog::kNoRule));

  // Going back shows what was stored.
  Choose(dialog, "Left");
  // Each justification's choices are kept inside the dialog and shown again when it is chosen.
  EXPECT_TRUE(dialog.RuleButton(1)->isChecked());
  EXPECT_EQ(dialog.CharacterField()->text(), "9");
  EXPECT_EQ(dialog.NumberField()->text(), "12");
  Choose(dialog, "Right");
  EXPECT_EQ(dialog.TextField()->text(), "N/A");
  EXPECT_TRUE(dialog.CharacterField()->text().isEmpty());

  Click(dialog.OptionBox(0));
  Click(dialog.OptionBox(2));
  Click(dialog.OptionBox(3));
  // Clicking option 3 clears option 2, so options 0, 2 and 3 clicked in that order leave {true,
  // false, false, true}.
  EXPECT_FALSE(dialog.OptionBox(2)->isChecked()) << "the last two options exclude each other";

  // The form still holds only its Center rule at this point.
  EXPECT_EQ(doc->autoFill.rules.size(), 1u) << "nothing reaches the form before OK";
  End(dialog, QDialogButtonBox::Ok);
  EXPECT_FALSE(dialog.isVisible());
  std::map<std::string, AutoFillRule> want = {{"Left", {1, "9.12", true}}, {"Right", {2, "N/A", false}}};
  EXPECT_EQ(doc->autoFill.rules, want);
  EXPECT_EQ(doc->autoFill.options, (std::array<bool, 4>{true, false, false, true}));
}

TEST_F(AutoFillDialogTest, CancelLeavesTheFormsRules) {
  FormDocument* doc = Open();
  ASSERT_NE(doc, nullptr);
  doc->autoFill.SetRule("Left", {2, "kept", false});
  doc->autoFill.exceptions = {{"box1_1", "7"}};
  // A copy of the settings taken before the dialog opens, compared as a whole after Cancel.
  const AutoFillSettings before = doc->autoFill;
  CAutoFillDialog dialog(*doc, frame_);
  dialog.Create();
  Click(dialog.RuleButton(CAutoFillDialog::kNoRule));
  Click(dialog.OptionBox(1));
  End(dialog, QDialogButtonBox::Cancel);
  EXPECT_EQ(doc->autoFill, before);
  // Cancel neither writes the dialog's changes nor marks the form as changed.
  EXPECT_FALSE(doc->IsDirty());
}

TEST_F(AutoFillDialogTest, ExceptionsAreEditedInPlace) {
  FormDocument* doc = Open();
  ASSERT_NE(doc, nullptr);
  // The exceptions dialog works on this vector and changes it only on OK.
  std::vector<AutoFillException> exceptions = {{"box1_1", "7"}, {"box1_2", "8"}};
  {
    // The block ends the dialog before the vector is checked, so the checks see only what OK
    // stored.
    CAutoFillExceptionsDialog dialog(exceptions, frame_);
    dialog.Create();
    QTableWidget* list = dialog.List();
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), "Reference");
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), "Data");
    EditCell(list, 1, CAutoFillExceptionsDialog::kDataColumn, "80");
    list->setCurrentCell(0, 0);
    // Row 0 is current, so Delete removes box1_1 and box1_2 moves up to row 0.
    Click(dialog.DeleteButton());
    Click(dialog.AddButton());
    // Add appends one empty row, so the table is back to two rows and the new row is row 1.
    ASSERT_EQ(list->rowCount(), 2);
    EditCell(list, 1, CAutoFillExceptionsDialog::kReferenceColumn, "box1_5");
    EditCell(list, 1, CAutoFillExceptionsDialog::kDataColumn, "x");
    Click(dialog.AddButton());  // left empty
    EXPECT_EQ(exceptions.size(), 2u) << "nothing stored before OK";
    Click(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
  }
  // box1_1 is deleted, box1_2 is edited and box1_5 is added; the row left empty is not stored.
  const std::vector<AutoFillException> want = {{"box1_2", "80"}, {"box1_5", "x"}};
  EXPECT_EQ(exceptions, want);

  // Reached from the auto-fill dialog, the list becomes the form's with the dialog's OK.
  CAutoFillDialog dialog(*doc, frame_);
  dialog.Create();
  // Queued before the click because the exceptions dialog is modal and blocks in its own event
  // loop; any other modal widget found first is closed instead.
  WhenShown(false, [](QWidget* shown) {
    auto* list = qobject_cast<CAutoFillExceptionsDialog*>(shown);
    if (!list) return shown->close();
    QTest::mouseClick(list->AddButton(), Qt::LeftButton);
    EditCell(list->List(), 0, CAutoFillExceptionsDialog::kReferenceColumn, "box1_1");
    // This row has only a reference, and it is still stored, with empty data.
    QTest::mouseClick(list->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    return true;
  });
  Click(dialog.ExceptionsButton());
  // The exceptions dialog's OK reaches only the auto-fill dialog; the form changes with the
  // auto-fill dialog's OK.
  EXPECT_TRUE(doc->autoFill.exceptions.empty());
  End(dialog, QDialogButtonBox::Ok);
  const std::vector<AutoFillException> stored = {{"box1_1", ""}};
  EXPECT_EQ(doc->autoFill.exceptions, stored);
}

}  // namespace
}  // namespace quadrata
