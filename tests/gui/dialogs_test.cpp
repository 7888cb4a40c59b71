// The find, go-to-page, link and comparison dialogs from their commands on the real main window.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "dialogs/box_compare_dialog.h"
#include "document/previous_version.h"
#include "gui/designer_fixture.h"
#include "pdf/tam_pdf_engine.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

// Helpers that write a form with named text boxes, open it in a sized window, and drive the dialog
// a command shows.
class DialogsTest : public DesignerTest {
 protected:
  // Boxes stack downward from y 7000 in steps of 300, each 1000 units wide and 200 high at x 600.
  // The pages argument defaults to three.
  std::string Write(const std::string& file, const std::vector<std::string>& names, int pages = 3) {
    FormDocument form;
    form.ResetPages(pages);
    int32_t y = 7000;
    for (const std::string& name : names) {
      // A name containing an underscore must have digits from index 3, or stoi throws. For box3_2,
      // stoi reads "3_2" up to the underscore, which gives page 3. Other names go on page 1.
      const int page = name.find('_') != std::string::npos ? std::stoi(name.substr(3)) : 1;
      test::AddText(form, page, name)->rect = {600, y, 1600, y - 200};
      y -= 300;
    }
    const std::string path = folder_.File(file);
    EXPECT_TRUE(test::WriteRubyFormFile(path, form));
    return path;
  }
  CPDFView* Open(const std::string& path) {
    frame_ = Start({path});
    // If Start fails, frame_ stays null and view_ keeps its old value.
    if (!frame_) return nullptr;
    SizeFrame(frame_, 1000, 700);
    view_ = frame_->PdfView();
    return view_;
  }
  // Types into the dialog's field of that name and presses OK; true when the dialog closed.
  bool TypeAndOk(int command, const char* field, const QString& text) {
    bool closed = false;
    // The handler is registered before OnCommand shows the dialog, and it does the typing while
    // the dialog is up.
    WhenShown(false, [&](QWidget* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(field));
      if (!edit) return;
      edit->clear();
      QTest::keyClicks(edit, text);
      QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
      // OK is clicked only when enabled. A disabled OK leaves the dialog visible, so closed stays
      // false.
      if (ok->isEnabled()) QTest::mouseClick(ok, Qt::LeftButton);
      // A dialog still visible rejected the input. Its status label text and OK state are kept for
      // the test, then it is closed so the command can return.
      closed = !dialog->isVisible();
      if (!closed) {
        status_ = dialog->findChild<QLabel*>(QStringLiteral("status"))
                      ? dialog->findChild<QLabel*>(QStringLiteral("status"))->text()
                      : QString();
        okEnabled_ = ok->isEnabled();
        dialog->close();
      }
    });
    frame_->OnCommand(command);
    return closed;
  }
  CMainFrame* frame_ = nullptr;
  CPDFView* view_ = nullptr;
  // Holds the last refused dialog's state. Neither this nor okEnabled_ is reset when a later
  // dialog closes.
  QString status_;
  bool okEnabled_ = false;
};

TEST_F(DialogsTest, FindSelectsTheBoxOnItsPage) {
  ASSERT_NE(Open(Write("Abcd1234.zip", {"box1_1", "box2_1", "box3_1", "box3_2"})), nullptr);
  // 40110 opens the find dialog. "3_2" finds box3_2, moves to page 3 and selects only that box.
  EXPECT_TRUE(TypeAndOk(40110, "boxNumber", QStringLiteral("3_2")));
  EXPECT_EQ(view_->CurrentPage(), 3);
  ASSERT_EQ(view_->Selection().size(), 1u);
  EXPECT_EQ(view_->Selection().front()->ref, "box3_2");
  EXPECT_TRUE(TypeAndOk(40110, "boxNumber", QStringLiteral("box2_1")));
  EXPECT_EQ(view_->CurrentPage(), 2) << "with or without box";

  // An unknown box keeps the dialog open with "Not Found!" in its status label.
  EXPECT_FALSE(TypeAndOk(40110, "boxNumber", QStringLiteral("3_9")));
  EXPECT_EQ(status_, "Not Found!");
  // "12" has no page part, and on a form whose names carry pages OK is disabled, so it is never
  // clicked.
  EXPECT_FALSE(TypeAndOk(40110, "boxNumber", QStringLiteral("12")));
  EXPECT_FALSE(okEnabled_) << "simple numbers on a form with page-qualified names";
}

TEST_F(DialogsTest, GoToPageWarnsOutsideTheForm) {
  ASSERT_NE(Open(Write("Abcd1234.zip", {"box1_1"})), nullptr);
  // 147 opens the page dialog. 3 is the last page of the three-page form.
  EXPECT_TRUE(TypeAndOk(147, "page", QStringLiteral("3")));
  EXPECT_EQ(view_->CurrentPage(), 3);
  for (const char* bad : {"0", "4", "x"}) {
    // Cleared each time so every bad value must raise exactly one warning. 0 and 4 lie outside 1
    // to 3, and x is not a number.
    prompter_.messages.clear();
    EXPECT_FALSE(TypeAndOk(147, "page", QString::fromLatin1(bad))) << bad;
    ASSERT_EQ(prompter_.messages.size(), 1u) << bad;
    EXPECT_EQ(prompter_.messages[0].text, "The page you selected is out of range.");
    EXPECT_EQ(prompter_.messages[0].caption, "Warning");
  }
  EXPECT_EQ(view_->CurrentPage(), 3);
}

TEST_F(DialogsTest, LinkToSetsTheLinkOfTextBoxesAsOneUndoStep) {
  ASSERT_NE(Open(Write("Abcd1234.zip", {"box1_1", "box1_2"})), nullptr);
  // Both boxes are selected through the view before 50 opens the link dialog.
  for (const char* name : {"box1_1", "box1_2"}) view_->Select(view_->Document().FindBox(name), false);
  WhenShown(false, [](QWidget* dialog) {
    dialog->findChild<QSpinBox*>(QStringLiteral("number"))->setValue(2);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  frame_->OnCommand(50);
  EXPECT_EQ(AsText(view_->Document().FindBox("box1_1"))->link, 2);
  EXPECT_EQ(AsText(view_->Document().FindBox("box1_2"))->link, 2);
  // One undo clears the link on both boxes, so setting it was a single step.
  frame_->OnCommand(40201);
  EXPECT_EQ(AsText(view_->Document().FindBox("box1_1"))->link, 0);
}

TEST_F(DialogsTest, CompareListsAddedAndDeletedAndCopiesThem) {
  const std::string current = Write("abcd0001.zip", {"box1_1", "box1_3"});
  const std::string previous = Write("abcd0000.zip", {"box1_1", "box1_2"});
  ASSERT_NE(Open(current), nullptr);
  std::vector<QString> choices = {QString::fromStdString(current), QString::fromStdString(previous)};
  // The file chooser is a lambda that hands out the current form, then the previous one, one per
  // choose button.
  CBoxCompareDialog dialog(TamXPdf::DefaultEngine(), [&] {
    QString next = choices.front();
    choices.erase(choices.begin());
    return next;
  });
  auto* compare = dialog.findChild<QPushButton*>(QStringLiteral("compare"));
  auto* copy = dialog.findChild<QPushButton*>(QStringLiteral("copy"));
  EXPECT_FALSE(compare->isEnabled());
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("chooseFirst")), Qt::LeftButton);
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("chooseSecond")), Qt::LeftButton);
  // The label shows only the file name, not the full path.
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("secondFile"))->text(), "abcd0000.zip");
  ASSERT_TRUE(compare->isEnabled());
  QTest::mouseClick(compare, Qt::LeftButton);
  auto* list = dialog.findChild<QTreeWidget*>();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  // Deleted names go in column 0 and added names in column 1. box1_1 is in both forms and is not
  // listed.
  EXPECT_EQ(list->topLevelItem(0)->text(0), "box1_2") << "deleted, in the first column";
  EXPECT_EQ(list->topLevelItem(1)->text(1), "box1_3") << "added, in the second";
  QTest::mouseClick(copy, Qt::LeftButton);
  // The copied text uses CRLF line ends, with the added block first and a blank line between the
  // blocks.
  EXPECT_EQ(QApplication::clipboard()->text(), "Added\r\nbox1_3\r\n\r\nDeleted\r\nbox1_2\r\n");

  // Cancel starts over and the dialog stays.
  dialog.show();
  // Cancel clears the chosen files and turns both buttons off instead of closing the dialog.
  QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(compare->isEnabled());
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("firstFile"))->text(), "No file chosen");
}

TEST_F(DialogsTest, CompanyIdentifiersArePlacedAndEdited) {
  ASSERT_NE(Open(Write("Abcd1234.zip", {"box1_1"})), nullptr);
  WhenShown(false, [](QWidget* dialog) {
    dialog->findChild<QComboBox*>(QStringLiteral("identifier"))->setCurrentIndex(1);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  // 267 with identifier index 1 places cid1_1 on page 1, with cidRef "ver" and a rectangle 2000
  // wide and 120 high.
  frame_->OnCommand(267);
  const CID* cid = AsCid(view_->Document().FindBox("cid1_1"));
  ASSERT_NE(cid, nullptr);
  EXPECT_EQ(cid->cidRef, "ver");
  EXPECT_EQ(cid->page, 1);
  const Rect placed = cid->GetRect();
  EXPECT_EQ(placed.right - placed.left, 2000);
  EXPECT_EQ(placed.top - placed.bottom, 120);

  // Its properties: a quarter turn swaps width and height.
  WhenShown(false, [](QWidget* dialog) {
    dialog->findChild<QComboBox*>(QStringLiteral("rotation"))->setCurrentIndex(1);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  frame_->OnCommand(131);
  cid = AsCid(view_->Document().FindBox("cid1_1"));
  EXPECT_EQ(cid->rotate, 90);
  EXPECT_EQ(cid->GetRect().right - cid->GetRect().left, 120);
  EXPECT_EQ(cid->GetRect().top - cid->GetRect().bottom, 2000);
  // Two undos take back the rotation, then the placement, leaving no cid1_1.
  frame_->OnCommand(40201);
  frame_->OnCommand(40201);
  EXPECT_EQ(view_->Document().FindBox("cid1_1"), nullptr);
}

}  // namespace
}  // namespace quadrata

namespace quadrata {
namespace {

TEST_F(DialogsTest, APreviousRevisionWrittenMeanwhileIsReadAgain) {
  SetPreviousVersionWait(std::chrono::milliseconds(0));
  const std::string current = Write("abcd0001.zip", {"box1_1", "box1_2"});
  // The previous revision of abcd0001.zip is put as abcd0000.zip in tmp/work, where opening finds
  // and loads it.
  const std::string workFolder = folder_.File("tmp") + "/work/";
  std::filesystem::create_directories(workFolder);
  const std::string previous = workFolder + "abcd0000.zip";
  // A copy with the same boxes, so opening reports no differences.
  std::filesystem::copy_file(Write("same.zip", {"box1_1", "box1_2"}), previous);
  ASSERT_NE(Open(current), nullptr);
  ASSERT_TRUE(view_->Document().previous.loaded);
  EXPECT_EQ(frame_->Comparison(), ComparisonIndicator::NoDifferences);

  // Another program writes a new previous revision: once it is quiet, it is read and shown.
  std::filesystem::copy_file(Write("other.zip", {"box1_1", "box1_9"}), previous,
                             std::filesystem::copy_options::overwrite_existing);
  // Polls up to 800 times at 10 ms, processing events each time, until the indicator shows the
  // change from box1_2 to box1_9.
  for (int i = 0; i < 800 && frame_->Comparison() != ComparisonIndicator::Differences; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(10);
  }
  EXPECT_EQ(frame_->Comparison(), ComparisonIndicator::Differences);

  std::filesystem::remove(previous);
  // Removing the file must unload the comparison data. The loop polls for up to about 5 seconds.
  for (int i = 0; i < 500 && view_->Document().previous.loaded; ++i) QTest::qWait(10);
  EXPECT_FALSE(view_->Document().previous.loaded) << "removed, the comparison data goes";
  // CloseForm returns true here with no answer queued.
  EXPECT_TRUE(frame_->CloseForm());
}

}  // namespace
}  // namespace quadrata
