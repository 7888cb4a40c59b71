// The "Options" sheet on a designer's view: pages write the settings on OK and nothing on Cancel, only
// pages that were shown write, the font page sets the view's default font, the template colours and pen
// width, the calculation editor's check, and a settings file that cannot be written.
#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/app_settings.h"
#include "app/options_sheet.h"
#include "gui/designer_fixture.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

// Runs `step` on the dialog of type T once it is on screen, polling for it: its modal loop starts only
// after the click that opens it. Should it never come, whatever modal window there is gets closed, so
// that the test fails instead of waiting for ever.
template <typename T>
void WhenDialog(std::function<void(T*)> step, int triesLeft = 500) {
  QTimer::singleShot(10, [=] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible()) return step(dialog);
    }
    if (triesLeft > 0) return WhenDialog<T>(step, triesLeft - 1);
    ADD_FAILURE() << "no " << T::staticMetaObject.className() << " came";
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
}

class OptionsSheetTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    // Qt keeps the settings folder it found first for the whole process; this test's folder it is.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(folder_.File("config")));
  }

  // Starts the designer on a one-page form, with `configIni` added to its config.ini.
  CPDFView* Open(const std::string& configIni = "") {
    if (!configIni.empty()) {
      const std::string path = folder_.File("config.ini");
      EXPECT_TRUE(test::WriteFile(path, test::ReadFile(path) + configIni));
    }
    frame_ = Start({MakeForm("Abcd1234.zip", 1)});
    if (!frame_) return nullptr;
    view_ = frame_->PdfView();
    return view_;
  }

  // Shows the sheet on `page`. It is shown without a modal loop, so the test drives it directly.
  std::unique_ptr<COptionsPropSheet> Sheet(int page) {
    auto sheet = std::make_unique<COptionsPropSheet>(*view_, page, frame_->Startup().config, frame_);
    sheet->show();
    QCoreApplication::processEvents();
    return sheet;
  }

  template <typename T>
  static T* Find(QWidget* sheet, const char* name) {
    T* found = sheet->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Near the left edge: a check box or radio button takes clicks only on its mark and its text, and a
  // layout may make it much wider than those.
  static void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }
  static void Press(COptionsPropSheet& sheet, QDialogButtonBox::StandardButton which) {
    Click(sheet.findChild<QDialogButtonBox*>()->button(which));
  }
  static void Keys(QWidget* widget, Qt::Key key, int times) {
    for (int i = 0; i < times; ++i) QTest::keyClick(widget, key);
  }
  static void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  static QTabWidget* Tabs(COptionsPropSheet& sheet) { return sheet.findChild<QTabWidget*>(); }

  // Whether the store holds the value at all (AppSettings gives the default for one it lacks).
  static bool Stored(std::string_view name) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QString::fromLatin1(AppSettings::kOrganization.data(), AppSettings::kOrganization.size()),
                    QString::fromLatin1(AppSettings::kApplication.data(), AppSettings::kApplication.size()));
    return store.contains(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  }

  CMainFrame* frame_ = nullptr;
  CPDFView* view_ = nullptr;
  AppSettings settings_;
};

TEST_F(OptionsSheetTest, TheGridPageWritesItsValuesOnOkAndThePagesNeverShownWriteNothing) {
  ASSERT_NE(Open(), nullptr);
  auto sheet = Sheet(COptionsPropSheet::kGridPage);
  EXPECT_EQ(sheet->windowTitle(), "Options");
  QTabWidget* tabs = Tabs(*sheet);
  ASSERT_EQ(tabs->count(), 7);
  EXPECT_EQ(tabs->currentIndex(), COptionsPropSheet::kGridPage);

  auto* offset = Find<QSpinBox>(sheet.get(), "gridOffset");
  EXPECT_TRUE(Find<QAbstractButton>(sheet.get(), "unitsPoints")->isChecked()) << "the default units";
  EXPECT_FALSE(offset->isEnabled()) << "the grid's fields wait for the grid units";
  Click(Find<QAbstractButton>(sheet.get(), "unitsGrid"));
  ASSERT_TRUE(offset->isEnabled());
  EXPECT_TRUE(Find<QSpinBox>(sheet.get(), "gridLines")->isEnabled());
  EXPECT_TRUE(Find<QSpinBox>(sheet.get(), "gridCharacters")->isEnabled());
  offset->setFocus();
  Keys(offset, Qt::Key_Down, 9);
  EXPECT_EQ(offset->value(), -6) << "the spinner stops at -6";
  Keys(offset, Qt::Key_Up, 3);
  Press(*sheet, QDialogButtonBox::Ok);

  EXPECT_EQ(sheet->result(), QDialog::Accepted);
  EXPECT_EQ(settings_.ReadDword(setting::kUnits), 1003u);
  EXPECT_EQ(settings_.ReadSignedDword(setting::kGridOffset), -3);
  EXPECT_TRUE(Stored(setting::kGridCharacters) && Stored(setting::kGridLines))
      << "a page writes all its values";
  EXPECT_EQ(settings_.ReadDword(setting::kGridCharacters), 10u);
  EXPECT_EQ(settings_.ReadDword(setting::kGridLines), 6u);
  for (std::string_view unshown :
       {setting::kNotifyAutoSave, setting::kPrintAsImage, setting::kConverterSetting,
        setting::kTextAlignExtendType, setting::kFieldRenderType})
    EXPECT_FALSE(Stored(unshown)) << unshown;
}

TEST_F(OptionsSheetTest, CancelWritesNothingAndLeavesTheViewsFont) {
  ASSERT_NE(Open(), nullptr);
  auto sheet = Sheet(COptionsPropSheet::kGridPage);
  Click(Find<QAbstractButton>(sheet.get(), "unitsInches"));
  Tabs(*sheet)->setCurrentIndex(COptionsPropSheet::kFontPage);
  Retype(Find<QFontComboBox>(sheet.get(), "face")->lineEdit(), "Arial");
  Tabs(*sheet)->setCurrentIndex(COptionsPropSheet::kPrintPage);
  Click(Find<QAbstractButton>(sheet.get(), "printAsImage"));
  Press(*sheet, QDialogButtonBox::Cancel);

  EXPECT_EQ(sheet->result(), QDialog::Rejected);
  for (std::string_view name : {setting::kUnits, setting::kGridOffset, setting::kPrintAsImage})
    EXPECT_FALSE(Stored(name)) << name;
  EXPECT_EQ(view_->NewBoxFontSetting().fontName, "Courier New");
}

TEST_F(OptionsSheetTest, TheFontPageSetsTheViewsDefaultFontAndKeepsItsEditsAcrossPages) {
  ASSERT_NE(Open(), nullptr);
  auto sheet = Sheet(COptionsPropSheet::kFontPage);
  auto* face = Find<QFontComboBox>(sheet.get(), "face");
  auto* style = Find<QComboBox>(sheet.get(), "style");
  auto* size = Find<QComboBox>(sheet.get(), "size");
  EXPECT_EQ(face->currentText(), "Courier New") << "the view's font at start";
  EXPECT_EQ(size->currentText(), "10");
  EXPECT_EQ(style->currentIndex(), 0);

  Retype(face->lineEdit(), "Arial");
  style->setFocus();
  QTest::keyClick(style, Qt::Key_Down);  // Bold
  Retype(size->lineEdit(), "12");
  Click(Find<QAbstractButton>(sheet.get(), "fontLocked"));
  // Showing the page again must not load the view's font over the edits.
  Tabs(*sheet)->setCurrentIndex(COptionsPropSheet::kGeneralPage);
  Tabs(*sheet)->setCurrentIndex(COptionsPropSheet::kFontPage);
  EXPECT_EQ(face->currentText(), "Arial");
  Press(*sheet, QDialogButtonBox::Ok);

  const NewBoxFont& font = view_->NewBoxFontSetting();
  EXPECT_EQ(font.fontName, "Arial");
  EXPECT_EQ(font.fontSize, 12);
  EXPECT_TRUE(font.bold);
  EXPECT_FALSE(font.italic);
  EXPECT_TRUE(font.fontLocked);
  EXPECT_TRUE(Stored(setting::kNotifyAutoSave)) << "the general page was shown, so it wrote";
}

TEST_F(OptionsSheetTest, TheTemplatePageKeepsColoursAsWindowsValuesAndThePenWidthWithOneDecimal) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(settings_.WriteDword(setting::kOutlineColor, 0x0000FF));
  ASSERT_TRUE(settings_.WriteString(setting::kPenWidth, "0.7"));
  ASSERT_TRUE(settings_.WriteDword(setting::kFieldRenderType, 8109));
  auto sheet = Sheet(COptionsPropSheet::kDistillerPage);
  EXPECT_TRUE(Find<QAbstractButton>(sheet.get(), "style3")->isChecked());
  auto* pen = Find<QDoubleSpinBox>(sheet.get(), "penWidth");
  EXPECT_DOUBLE_EQ(pen->value(), 0.7);
  pen->setFocus();
  Keys(pen, Qt::Key_Up, 5);
  EXPECT_DOUBLE_EQ(pen->value(), 1.0) << "the spinner stops at 1.0";

  bool chosen = false;
  WhenDialog<QColorDialog>([&](QColorDialog* dialog) {
    EXPECT_EQ(dialog->currentColor(), QColor(0, 0, 255)) << "the fill colour's default, blue";
    dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
    dialog->accept();
    chosen = true;
  });
  Click(Find<QPushButton>(sheet.get(), "fillColor"));
  ASSERT_TRUE(chosen);
  Click(Find<QAbstractButton>(sheet.get(), "style2"));
  Click(Find<QAbstractButton>(sheet.get(), "fillFields"));
  Press(*sheet, QDialogButtonBox::Ok);

  EXPECT_EQ(settings_.ReadDword(setting::kFillColor), 0x563412u);
  EXPECT_EQ(settings_.ReadDword(setting::kOutlineColor), 0x0000FFu) << "red, as it was";
  EXPECT_EQ(settings_.ReadDword(setting::kTextColor), 0u);
  EXPECT_EQ(settings_.ReadString(setting::kPenWidth), "1.0");
  EXPECT_EQ(settings_.ReadDword(setting::kFieldRenderType), 8108u);
  EXPECT_EQ(settings_.ReadDword(setting::kFillFields), 0u);
}

// Picks `program` through the calculation page's Browse button.
void PickEditor(QWidget* sheet, const std::string& program) {
  bool asked = false;
  auto* page = sheet->findChild<CCalcOptionsDialog*>();
  ASSERT_NE(page, nullptr);
  page->SetProgramChooser([&](QWidget*, const QString&) {
    asked = true;
    return QString::fromStdString(program);
  });
  QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("browse")), Qt::LeftButton);
  EXPECT_TRUE(asked) << "Browse asked for a program";
}

std::string MakeProgram(const std::string& path) {
  EXPECT_TRUE(test::WriteFile(path, "#!/bin/sh\n"));
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

TEST_F(OptionsSheetTest, TheCalculationPageTakesAnEditorWhenNoVersionIsRequired) {
  ASSERT_NE(Open(), nullptr);
  const std::string program = MakeProgram(folder_.File("scite"));
  auto sheet = Sheet(COptionsPropSheet::kCalcPage);
  PickEditor(sheet.get(), program);
  EXPECT_EQ(Find<QLineEdit>(sheet.get(), "calcEditorPath")->text().toStdString(), program);
  Click(Find<QAbstractButton>(sheet.get(), "convertAsk"));
  Press(*sheet, QDialogButtonBox::Ok);

  EXPECT_TRUE(prompter_.messages.empty());
  EXPECT_EQ(settings_.ReadString(setting::kCalcEditorPath), program);
  EXPECT_EQ(settings_.ReadDword(setting::kConverterSetting), 2u);
}

TEST_F(OptionsSheetTest, TheCalculationPageRefusesAnEditorWhenConfigIniRequiresAVersion) {
  ASSERT_NE(Open("[SCITE]\nVersion=3.7.5\n"), nullptr);
  ASSERT_TRUE(settings_.WriteString(setting::kCalcEditorPath, "/opt/old/scite"));
  auto sheet = Sheet(COptionsPropSheet::kCalcPage);
  auto* path = Find<QLineEdit>(sheet.get(), "calcEditorPath");
  EXPECT_EQ(path->text(), "/opt/old/scite");
  PickEditor(sheet.get(), MakeProgram(folder_.File("scite")));

  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].caption, "Wrong Version");
  EXPECT_EQ(prompter_.messages[0].text.rfind("Invalid version for Scite Editor.", 0), 0u);
  EXPECT_EQ(path->text(), "") << "the refused choice clears the field";
}

TEST_F(OptionsSheetTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheSheetStaysOpen) {
  ASSERT_NE(Open(), nullptr);
  auto sheet = Sheet(COptionsPropSheet::kGeneralPage);
  // A folder where the settings file belongs: reading gives the defaults, writing fails.
  const std::string ini = folder_.File("config/Tam Services Corporation/Quadrata v4.0.ini");
  std::filesystem::remove_all(ini);
  std::filesystem::create_directories(ini);
  Click(Find<QAbstractButton>(sheet.get(), "notifyAutoSave"));
  Press(*sheet, QDialogButtonBox::Ok);

  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].caption, "Options");
  EXPECT_NE(prompter_.messages[0].text.find("could not be saved"), std::string::npos);
  EXPECT_TRUE(sheet->isVisible()) << "OK did not pretend the options were kept";
  EXPECT_EQ(Tabs(*sheet)->currentIndex(), COptionsPropSheet::kGeneralPage);
  Press(*sheet, QDialogButtonBox::Cancel);
  EXPECT_FALSE(sheet->isVisible());
}

}  // namespace
}  // namespace quadrata
