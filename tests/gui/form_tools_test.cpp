// The schema update, the box layout export and the stand-alone script converter from their commands on
// the real main window.
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <filesystem>

#include "dialogs/script_converter_dialog.h"
#include "formats/xml/form_xml_writer.h"
#include "gui/designer_fixture.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

// Fixture that opens a generated form in the real main window and keeps the frame and its view so
// each test can send a command and inspect the resulting document.
class FormToolsTest : public DesignerTest {
 protected:
  // Builds a one-page form holding one text box per name, each with value "1", plus a fixed
  // formRef and the given calculation script, then starts the designer on it; it returns null when
  // startup fails, so each test ASSERTs on the result before touching frame_ or view_.
  CPDFView* Open(const std::vector<std::string>& names, const std::string& calculations) {
    FormDocument form;
    form.ResetPages(1);
    for (const std::string& name : names) test::AddText(form, 1, name, "1");
    // formRef is what names the map file abcd1234_map.csv, and the export test expects the base
    // name Abcd1234 to be offered.
    form.formRef = "abcd1234";
    form.scripts.calculations = calculations;
    frame_ = StartOn(form);
    if (!frame_) return nullptr;
    view_ = frame_->PdfView();
    return view_;
  }
  CMainFrame* frame_ = nullptr;
  CPDFView* view_ = nullptr;
};

TEST_F(FormToolsTest, UpdateSchemaRenamesOldBoxesInTheOpenFormAndItsCalculations) {
  ASSERT_NE(Open({"box1", "box2"}, "box2 = box1\n"), nullptr);
  // A box is selected before the update so the test can show that the replaced document leaves no
  // stale selection.
  view_->Select(view_->Document().FindBox("box1"), false);
  frame_->OnCommand(4045);
  EXPECT_TRUE(prompter_.messages.empty());
  // Old names are renumbered in order, box1 to box1_1 and box2 to box1_2, matching the map file
  // checked below; origRef keeps the old name.
  const Field* renamed = view_->Document().FindBox("box1_2");
  ASSERT_NE(renamed, nullptr) << "the form shown is the updated one";
  EXPECT_EQ(renamed->origRef, "box2");
  // The calculation "box2 = box1" is rewritten through the same map into "box1_2 = box1_1".
  EXPECT_NE(view_->Document().scripts.calculations.find("box1_2 = box1_1"), std::string::npos);
  EXPECT_TRUE(view_->Selection().empty()) << "nothing of the old form stays selected";
  EXPECT_FALSE(view_->CanUndo());
  EXPECT_EQ(test::ReadFile(folder_.File("abcd1234_map.csv")), "OLD,NEW\nbox1,box1_1\nbox2,box1_2\n");
  // Status field 0 of the frame names the map file that was written.
  EXPECT_NE(Status(*frame_, 0).find("abcd1234_map.csv"), std::string::npos);
}

TEST_F(FormToolsTest, ExportBoxLayoutWritesTheFormXmlWhereTheUserSays) {
  ASSERT_NE(Open({"box1_1", "total"}, ""), nullptr);
  QString asked;
  // The chooser replaces the save dialog: it records the base name, filter name and extensions it
  // is offered and returns a path in the test folder.
  frame_->SetSavePathChooser(
      [&](const QString&, const QString& names, const QString& extensions, const QString& base) {
        asked = base + '|' + names + '|' + extensions;
        return QString::fromStdString(folder_.File("layout.xml"));
      });
  frame_->OnCommand(165);
  EXPECT_EQ(asked, "Abcd1234|XML File|xml");
  // The written file must equal BuildFormXml of the open document byte for byte.
  EXPECT_EQ(test::ReadFile(folder_.File("layout.xml")), BuildFormXml(view_->Document()));
  EXPECT_TRUE(prompter_.messages.empty());

  // The second chooser returns a path inside a folder that does not exist, so the write fails and
  // exactly one error names that path.
  frame_->SetSavePathChooser([&](const QString&, const QString&, const QString&, const QString&) {
    return QString::fromStdString(folder_.File("no-such-folder/layout.xml"));
  });
  frame_->OnCommand(165);
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text, "Error writing file: " + folder_.File("no-such-folder/layout.xml"));
}

TEST_F(FormToolsTest, TheConverterShowsTheJavaScriptAndLeavesTheFormAlone) {
  ASSERT_NE(Open({"box1_1", "total"}, "total = box1_1.to_f * 2\n"), nullptr);
  bool shown = false;
  WhenShown(false, [&](QWidget* widget) {
    auto* dialog = qobject_cast<CScriptConverterDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    shown = true;
    EXPECT_TRUE(dialog->Converted()) << "status: " << dialog->Status().toStdString();
    EXPECT_NE(dialog->JavaScript().indexOf(QStringLiteral("total")), -1);
    // The copy button puts the converted script on the clipboard, which is checked after the
    // command returns.
    dialog->findChild<QPushButton*>(QStringLiteral("copy"))->click();
    dialog->reject();
  });
  frame_->OnCommand(6095);
  EXPECT_TRUE(shown);
  EXPECT_NE(QApplication::clipboard()->text().indexOf(QStringLiteral("total")), -1);
  // Converting only displays the result: the form keeps no JavaScript and is not marked dirty.
  EXPECT_TRUE(view_->Document().JsScript().empty()) << "still a Ruby form";
  EXPECT_FALSE(view_->Document().IsDirty());
}

TEST_F(FormToolsTest, TheConverterSaysWhyCalculationsDoNotConvert) {
  // A while loop is a calculation the converter cannot translate, so the dialog reports a status,
  // shows no JavaScript and leaves copy disabled.
  ASSERT_NE(Open({"box1_1", "total"}, "while true\n  total = 1\nend\n"), nullptr);
  WhenShown(false, [&](QWidget* widget) {
    auto* dialog = qobject_cast<CScriptConverterDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->Converted());
    EXPECT_FALSE(dialog->Status().isEmpty());
    EXPECT_TRUE(dialog->JavaScript().isEmpty());
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("copy"))->isEnabled());
    dialog->reject();
  });
  frame_->OnCommand(6095);
  EXPECT_FALSE(view_->Document().IsDirty());
}

}  // namespace
}  // namespace quadrata
