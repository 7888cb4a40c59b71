// The designer as a form designer meets it: started with a form, its title, status and buttons, the
// commands' conditions, the closing questions and the lock. Each test starts the application anew on
// the offscreen platform, with its settings, configuration and temporary folder in a folder of its own.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/app_settings.h"
#include "app/quadrata_app.h"
#include "dialogs/efile_dialog.h"
#include "fixtures/minimal_pdf.h"
#include "gui/designer_fixture.h"
#include "model/prompter.h"
#include "support/ruby_form_fixtures.h"
#include "support/temp_folder.h"
#include "view/page_thumbnails.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

using test::AddText;

// A three-page form given as the only argument opens without any prompt. Status field 0 holds the
// full path and field 1 the page counter. The title is the file name, then the application name.
TEST_F(DesignerTest, StartsOnTheFormOfTheCommandLine) {
  const std::string path = MakeForm("Abcd1234.zip", 3);
  CMainFrame* frame = Start({path});
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(prompter_.messages.empty());
  EXPECT_EQ(ShownTitle(*frame), "Abcd1234.zip - Quadrata 7.01");
  EXPECT_EQ(Status(*frame, 1), "Page 1 of 3");
  EXPECT_EQ(Status(*frame, 0), path);

  // Navigation follows the page: first and previous off on page 1, next and last off on the last.
  struct Step {
    // A command of 0 sends nothing, so the first step checks the state right after opening.
    int command;
    int page;
  };
  // The steps go to pages 1, 2, 3, 2 and 1, so each of the four buttons is seen both on and off.
  // On page 1 the 5000 and 5010 buttons must be off, and on page 3 the 5020 and 5030 buttons.
  for (const Step step : {Step{0, 1}, Step{5020, 2}, Step{5030, 3}, Step{5010, 2}, Step{5000, 1}}) {
    if (step.command) frame->OnCommand(step.command);
    EXPECT_EQ(frame->PdfView()->CurrentPage(), step.page);
    // The streamed command tells which step failed. Step 0 is the state before any command.
    EXPECT_EQ(Enabled(*frame, 5000), step.page > 1) << step.command;
    EXPECT_EQ(Enabled(*frame, 5010), step.page > 1) << step.command;
    EXPECT_EQ(Enabled(*frame, 5020), step.page < 3) << step.command;
    EXPECT_EQ(Enabled(*frame, 5030), step.page < 3) << step.command;
    EXPECT_EQ(Status(*frame, 1), "Page " + std::to_string(step.page) + " of 3");
  }

  // Only the document is marked dirty, with no command sent, and the title must still gain an
  // asterisk after the file name.
  frame->PdfView()->Document().MarkDirty();
  EXPECT_EQ(ShownTitle(*frame), "Abcd1234.zip* - Quadrata 7.01") << "the title follows the document";
}

// The "Pages" dock fills in its pictures in the background; a click on one goes to that page.
TEST_F(DesignerTest, ThePagesDockShowsEveryPageAndGoesToTheOneClicked) {
  CMainFrame* frame = Start({MakeForm("Abcd1234.zip", 3)});
  ASSERT_NE(frame, nullptr);
  CPageThumbnails* pages = frame->Pages();
  // The thumbnails start once the page itself is on screen.
  for (int i = 0; i < 3000 && pages->Rendered() < 3; ++i) QTest::qWait(10);
  // The wait above polls up to 3000 times at 10 ms each, about 30 seconds. It stops as soon as all
  // three pictures are done, so a timeout shows here as fewer than 3 rendered.
  EXPECT_EQ(pages->Count(), 3);
  EXPECT_EQ(pages->Rendered(), 3);
  auto* list = pages->findChild<QListWidget*>();
  ASSERT_NE(list, nullptr);
  // Items count from 0, so item 1 is the second page. The click goes to the centre of its
  // rectangle in viewport coordinates.
  const QRect second = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
  EXPECT_EQ(frame->PdfView()->CurrentPage(), 2);
  EXPECT_EQ(Status(*frame, 1), "Page 2 of 3");

  // 965 is the command the other tests also use to close the form. After it the dock holds no
  // items.
  frame->OnCommand(965);
  EXPECT_EQ(pages->Count(), 0) << "closing the form empties the dock";
}

TEST_F(DesignerTest, OnAOnePageFormEveryPageButtonStaysOff) {
  CMainFrame* frame = Start({MakeForm("Abcd1234.zip", 1)});
  ASSERT_NE(frame, nullptr);
  // With one page no command may move off page 1 or turn on a page button. 143 to 146 are sent as
  // well, and 0 checks the state before any command.
  for (int command : {0, 5000, 5010, 5020, 5030, 143, 144, 145, 146}) {
    if (command) frame->OnCommand(command);
    for (int button : {5000, 5010, 5020, 5030})
      EXPECT_FALSE(Enabled(*frame, button)) << command << " " << button;
    EXPECT_EQ(frame->PdfView()->CurrentPage(), 1);
  }
}

// With no arguments the title is just the application name. 1000 is on and 965 and 1010 are off,
// and the page counter is empty.
TEST_F(DesignerTest, WithoutAFormOnlyOpenIsOnTheMainPalette) {
  CMainFrame* frame = Start({});
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(ShownTitle(*frame), "Quadrata 7.01");
  EXPECT_TRUE(Enabled(*frame, 1000));
  EXPECT_FALSE(Enabled(*frame, 965));
  EXPECT_FALSE(Enabled(*frame, 1010));
  // All twenty toolbars exist even with no form open.
  EXPECT_EQ(frame->Toolbars().size(), 20u);
  EXPECT_EQ(Status(*frame, 1), "");
}

TEST_F(DesignerTest, ClosingAsksAndCancelKeepsEverything) {
  const std::string path = MakeForm("Abcd1234.zip", 1);
  CMainFrame* frame = Start({path});
  ASSERT_NE(frame, nullptr);
  const std::string before = test::ReadFile(path);
  FormDocument& doc = frame->PdfView()->Document();
  // A new formVersion gives a saved file a visible difference, which lets a later reopen tell
  // whether anything was written. MarkDirty is what makes closing ask.
  doc.formVersion = "2026.1";
  doc.MarkDirty();

  // Answers are queued in order, and one Cancel answers the single save question.
  prompter_.answers = {PromptAnswer::Cancel};
  // close() returns false when the window refuses to close. The document stays open and the file's
  // bytes are unchanged.
  EXPECT_FALSE(frame->close()) << "exit cancelled";
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text, "Changes have been made. Do you want to save them now?");
  EXPECT_EQ(prompter_.messages[0].caption, "Save Changes?");
  EXPECT_EQ(prompter_.messages[0].buttons, PromptButtons::YesNoCancel);
  EXPECT_TRUE(frame->PdfView()->IsDocumentOpen());
  EXPECT_EQ(test::ReadFile(path), before);

  prompter_.answers = {PromptAnswer::No};
  // After a No answer, 965 closes the form without writing.
  frame->OnCommand(965);
  EXPECT_FALSE(frame->PdfView()->IsDocumentOpen());
  EXPECT_EQ(test::ReadFile(path), before) << "No leaves the file as it was";

  // Reopening reads the unchanged file, so the Yes case needs a new version value and its own
  // dirty mark.
  ASSERT_TRUE(frame->OpenPath(QString::fromStdString(path)));
  frame->PdfView()->Document().formVersion = "2026.2";
  frame->PdfView()->Document().MarkDirty();
  prompter_.answers = {PromptAnswer::Yes};
  // 110 asks too because the document is dirty. Yes saves, then closes.
  frame->OnCommand(110);
  EXPECT_FALSE(frame->PdfView()->IsDocumentOpen());
  ASSERT_TRUE(frame->OpenPath(QString::fromStdString(path)));
  EXPECT_EQ(frame->PdfView()->Document().formVersion, "2026.2") << "Yes saved the form";
  EXPECT_TRUE(frame->close()) << "nothing unsaved: exit goes through without a question";
  // Three questions in all: the Cancel, the No and the Yes. The clean close adds none.
  EXPECT_EQ(prompter_.messages.size(), 3u);
}

TEST_F(DesignerTest, ConditionsDecideWhetherACommandRuns) {
  CMainFrame* frame = Start({MakeForm("Abcd1234.zip", 2)});
  ASSERT_NE(frame, nullptr);
  CPDFView* view = frame->PdfView();
  // 2010 selects the box tool, and its action shows as checked.
  frame->OnCommand(2010);
  EXPECT_EQ(view->ToolIndex(), kBoxTool);
  EXPECT_TRUE(frame->Action(2010)->isChecked());

  // Outside design, design-only commands do nothing and only the display-mode palette is usable.
  frame->OnCommand(4002);
  EXPECT_EQ(view->DisplayMode(), kValidationMode);
  // 2000 is ignored in validation mode, so the box tool stays and its button is disabled.
  frame->OnCommand(2000);
  EXPECT_EQ(view->ToolIndex(), kBoxTool);
  EXPECT_FALSE(Enabled(*frame, 2000));
  // Only the toolbar with id 15000 stays enabled.
  for (CTamToolbar* toolbar : frame->Toolbars())
    EXPECT_EQ(toolbar->isEnabled(), toolbar->Id() == 15000) << toolbar->Id();

  // 4001 returns to design mode. Every toolbar comes back, and 2010's checked state is restored
  // from the view's current tool.
  frame->OnCommand(4001);
  EXPECT_EQ(view->DisplayMode(), kDesignMode);
  EXPECT_TRUE(frame->Action(2010)->isChecked()) << "the current tool's button is pressed again";
  for (CTamToolbar* toolbar : frame->Toolbars()) EXPECT_TRUE(toolbar->isEnabled()) << toolbar->Id();

  // Align and stretch want a selection; locked boxes refuse imports.
  EXPECT_FALSE(Enabled(*frame, 3020));
  // 190 toggles the lock: the first call disables 166 and the second enables it again.
  frame->OnCommand(190);
  EXPECT_FALSE(Enabled(*frame, 166));
  frame->OnCommand(190);
  EXPECT_TRUE(Enabled(*frame, 166));
}

TEST_F(DesignerTest, ValidationFontsAndFieldWalkToggle) {
  CMainFrame* frame = Start({MakeForm("Abcd1234.zip", 1)});
  ASSERT_NE(frame, nullptr);
  CPDFView* view = frame->PdfView();
  struct Step {
    int command;
    int mode;
  };
  // Each step starts from where the last one left off, beginning in design mode. 983 goes to fonts
  // from validation and to validation from fonts, field walk or justify. 980 goes to field walk
  // from design and to design from validation. 4004 goes to justify.
  for (const Step step : {Step{983, kValidationMode}, Step{983, kFontsMode}, Step{983, kValidationMode},
                          Step{980, kDesignMode}, Step{980, kFieldWalkMode}, Step{983, kValidationMode},
                          Step{4004, kJustifyMode}, Step{983, kValidationMode}, Step{980, kDesignMode}}) {
    frame->OnCommand(step.command);
    EXPECT_EQ(view->DisplayMode(), step.mode) << step.command;
  }
}

TEST_F(DesignerTest, LockingEndsADragFirstAndIsRemembered) {
  CMainFrame* frame = Start({MakeForm("Abcd1234.zip", 1)});
  ASSERT_NE(frame, nullptr);
  CPDFView* view = frame->PdfView();
  // Sizing the frame puts the page on screen, so the centre of the page rect is a point on the
  // page.
  SizeFrame(frame, 1000, 800);
  frame->OnCommand(2010);
  const QPoint at = view->PageRect().center();
  // With the box tool, a press on the page starts drawing a box. 190 arrives in the middle of that
  // drag.
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_TRUE(view->IsDrawingBox());
  frame->OnCommand(190);
  EXPECT_FALSE(view->IsDrawingBox()) << "the drag ended";
  // The release after locking makes no box, so the document stays unmodified.
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at + QPoint(40, 20));
  EXPECT_FALSE(view->Document().IsDirty()) << "no box comes of it";
  EXPECT_TRUE(view->IsLocked());
  // The lock is written to the settings at once, as 1 when on and 0 when toggled off.
  EXPECT_EQ(AppSettings().ReadDword(setting::kLockFields), 1u);
  frame->OnCommand(190);
  EXPECT_FALSE(view->IsLocked());
  EXPECT_EQ(AppSettings().ReadDword(setting::kLockFields), 0u);

  // The next start reads the lock back.
  frame->OnCommand(190);
  // Destroying the application lets the next Start build a new one. It must read back the lock
  // that the third 190 turned on, even with no form open.
  app_.reset();
  CMainFrame* again = Start({});
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->PdfView()->IsLocked());
}

TEST_F(DesignerTest, APlainPdfIsConvertedBesideItAndAnExistingFormKeepsItsName) {
  const std::string pdf = folder_.File("Return.pdf");
  // A two-page PDF of 612 by 792 point pages. The existing one-page Return.zip already takes the
  // PDF's plain name.
  ASSERT_TRUE(test::WriteFile(pdf, fixtures::MakeMinimalPdf({{612, 792}, {612, 792}})));
  const std::string existing = MakeForm("Return.zip", 1);
  CMainFrame* frame = Start({pdf});
  ASSERT_NE(frame, nullptr);
  // Because Return.zip exists, the conversion writes Copy of Return.zip, yet the view opens the
  // existing Return.zip, as its single page shows.
  EXPECT_TRUE(std::filesystem::exists(folder_.File("Copy of Return.zip")));
  EXPECT_EQ(frame->PdfView()->Document().path, existing) << "the form of the PDF's own name is opened";
  EXPECT_EQ(frame->PdfView()->PageCount(), 1);
}

TEST_F(DesignerTest, CommandLineArgumentsAreTrimmedAndBadPdfsReported) {
  const std::string path = MakeForm("Abcd1234.zip", 2);
  // The argument carries quotes and trailing spaces. The opened path is the form's path without
  // them.
  CMainFrame* frame = Start({"\"" + path + "  \""});
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->PdfView()->Document().path, path);
  // Resetting the application lets the fixture start again with a different argument.
  app_.reset();

  // Every name the conversion may take is taken: it fails, and nothing is opened.
  const std::string broken = folder_.File("Full.pdf");
  ASSERT_TRUE(test::WriteFile(broken, fixtures::MakeMinimalPdf({{612, 792}})));
  // The plain name, Copy of, and Copy (2) up to Copy (99) are all occupied, which leaves the
  // conversion no free name.
  ASSERT_TRUE(test::WriteFile(folder_.File("Full.zip"), "taken"));
  ASSERT_TRUE(test::WriteFile(folder_.File("Copy of Full.zip"), "taken"));
  for (int n = 2; n <= 99; ++n)
    ASSERT_TRUE(test::WriteFile(folder_.File("Copy (" + std::to_string(n) + ") of Full.zip"), "taken"));
  frame = Start({broken});
  ASSERT_NE(frame, nullptr);
  // Exactly one error names the argument as given. The window still starts, with nothing open.
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text, "Failed to convert command line parameter: " + broken);
  EXPECT_EQ(prompter_.messages[0].caption, "Error");
  EXPECT_FALSE(frame->PdfView()->IsDocumentOpen());
}

TEST_F(DesignerTest, SavingOverAFileAnotherProgramReplacedAsksFirst) {
  const std::string path = MakeForm("Abcd1234.zip", 1);
  CMainFrame* frame = Start({path});
  ASSERT_NE(frame, nullptr);
  frame->PdfView()->Document().formVersion = "ours";
  frame->PdfView()->Document().MarkDirty();
  const std::string other = MakeForm("Other.zip", 2);
  // Renaming another form over the open path replaces the file while the open document is dirty.
  std::filesystem::rename(other, path);
  const std::string theirs = test::ReadFile(path);

  // A No refuses the overwrite: SaveForm fails, the replaced file is untouched and the document
  // stays dirty.
  prompter_.answers = {PromptAnswer::No};
  EXPECT_FALSE(frame->SaveForm());
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(test::ReadFile(path), theirs);
  EXPECT_TRUE(frame->PdfView()->Document().IsDirty());

  // A Yes overwrites with the open form and clears the dirty mark.
  prompter_.answers = {PromptAnswer::Yes};
  EXPECT_TRUE(frame->SaveForm());
  EXPECT_NE(test::ReadFile(path), theirs);
  EXPECT_FALSE(frame->PdfView()->Document().IsDirty());
}

TEST_F(DesignerTest, TheOverridePdfTakesThePlaceOfTheFormsPdf) {
  CMainFrame* frame = Start({MakeForm("Abcd1234.zip", 1)});
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(Enabled(*frame, 168)) << "no override file yet";
  // The override is looked for under tmp/quadrata in the test folder, named after the form's base
  // name with .pdf.
  const std::string override = folder_.File("tmp/quadrata/Abcd1234.pdf");
  ASSERT_TRUE(test::WriteFile(override, fixtures::MakeMinimalPdf({{612, 792}, {612, 792}, {612, 792}})));
  // Refreshing makes 168 be evaluated again now that the file exists.
  frame->UpdateCommandStates();
  ASSERT_TRUE(Enabled(*frame, 168));
  // 168 brings in the three-page override. Page count, status and the 5020 button follow it, the
  // file is removed, the form turns dirty and nothing is asked.
  frame->OnCommand(168);
  EXPECT_EQ(frame->PdfView()->PageCount(), 3);
  EXPECT_EQ(Status(*frame, 1), "Page 1 of 3");
  EXPECT_TRUE(Enabled(*frame, 5020)) << "next follows the new page count";
  EXPECT_FALSE(std::filesystem::exists(override));
  EXPECT_FALSE(Enabled(*frame, 168));
  EXPECT_TRUE(frame->PdfView()->Document().IsDirty());
  EXPECT_TRUE(prompter_.messages.empty());
}

// The page shows on the grey desk, white, with each box's outline where its rectangle lies.
TEST_F(DesignerTest, TheViewShowsThePageWithItsBoxes) {
  FormDocument form;
  form.ResetPages(1);
  Text* box = AddText(form, 1, "box1_1");
  form.SetBoxRect(box, Rect{1000, 6000, 3000, 5000});  // tenths of a point, y up from the bottom
  const std::string path = folder_.File("Abcd1234.zip");
  ASSERT_TRUE(test::WriteRubyFormFile(path, form));
  CMainFrame* frame = Start({path});
  ASSERT_NE(frame, nullptr);
  CPDFView* view = frame->PdfView();
  // The frame is made large before the grab so the view has room for the page.
  SizeFrame(frame, 1200, 1500);
  const QImage shot = view->grab().toImage();
  const QRect page = view->PageRect();
  ASSERT_FALSE(page.isEmpty());
  // Pixels per logical unit. The page is 6120 tenths of a point wide, so a 600-pixel page rect
  // gives about 0.098.
  const double scale = page.width() / 6120.0;
  // Logical y grows up from the bottom, so device y is 7920 minus y, scaled, below the page top.
  // At scale 0.1, y 7000 lands 92 pixels below the top.
  auto at = [&](double x, double y) {  // logical to device
    return QPoint(page.left() + static_cast<int>(x * scale),
                  page.top() + static_cast<int>((7920 - y) * scale));
  };
  // The pixel at (2, 2) must be the grey desk around the page.
  const QColor desk = shot.pixelColor(2, 2);
  EXPECT_EQ(desk, QColor(0x80, 0x80, 0x80));
  // Logical (500, 7000) lies on the page but outside the box, which spans x 1000 to 3000 and y
  // 5000 to 6000.
  EXPECT_EQ(shot.pixelColor(at(500, 7000)), QColor(Qt::white)) << "paper";
  // (2000, 5500) is the middle of the box, whose inside stays white.
  const QPoint inside = at(2000, 5500);
  EXPECT_EQ(shot.pixelColor(inside), QColor(Qt::white));
  // The outline's left edge: blue on the box's left column, paper two pixels either side.
  const QPoint left = at(1000, 5500);
  bool outline = false;
  // Any of the three pixels around the computed column may carry the outline, which allows for
  // rounding in the conversion.
  for (int dx = -1; dx <= 1; ++dx) outline = outline || shot.pixelColor(left + QPoint(dx, 0)).blue() > 150;
  EXPECT_TRUE(outline);
  EXPECT_EQ(shot.pixelColor(left + QPoint(-3, 0)), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(left + QPoint(3, 0)), QColor(Qt::white));
}

// Only the first dropped file is taken; a plain PDF is made into a form beside it first.
TEST_F(DesignerTest, ADroppedPdfIsConvertedAndOpened) {
  CMainFrame* frame = Start({});
  ASSERT_NE(frame, nullptr);
  const std::string pdf = folder_.File("Dropped.pdf");
  ASSERT_TRUE(test::WriteFile(pdf, fixtures::MakeMinimalPdf({{612, 792}, {612, 792}})));
  const std::string other = MakeForm("Other.zip", 1);
  // Other.zip comes second and is ignored. The opened form is Dropped.zip, made beside the PDF,
  // with its two pages.
  ASSERT_TRUE(frame->OpenDroppedFiles({QUrl::fromLocalFile(QString::fromStdString(pdf)),
                                       QUrl::fromLocalFile(QString::fromStdString(other))}));
  EXPECT_EQ(frame->PdfView()->Document().path, folder_.File("Dropped.zip"));
  EXPECT_EQ(frame->PdfView()->PageCount(), 2);
}

TEST_F(DesignerTest, TheEFileDialogStoresOnlyWhatChanged) {
  CMainFrame* frame = Start({MakeForm("Abcd1234.zip", 1)});
  ASSERT_NE(frame, nullptr);
  FormDocument& doc = frame->PdfView()->Document();
  // The URL is set on the document directly, without MarkDirty. A dialog accepted with no edits
  // must then leave the document unmodified.
  doc.efileUrl = "https://example.invalid/a";
  CEFileDialog unchanged(doc, frame);
  unchanged.show();
  unchanged.accept();
  EXPECT_FALSE(doc.IsDirty());

  CEFileDialog dialog(doc, frame);
  dialog.show();
  // The dialog's fields are filled from the document.
  EXPECT_EQ(dialog.AddressField()->text().toStdString(), "https://example.invalid/a");
  dialog.VersionField()->clear();
  QTest::keyClicks(dialog.VersionField(), "2026.3");
  // Return accepts the dialog. Only the version changed, so the address is kept as it was and the
  // document turns dirty.
  QTest::keyClick(dialog.VersionField(), Qt::Key_Return);
  EXPECT_EQ(doc.formVersion, "2026.3");
  EXPECT_EQ(doc.efileUrl, "https://example.invalid/a");
  EXPECT_TRUE(doc.IsDirty());
}

}  // namespace
}  // namespace quadrata
