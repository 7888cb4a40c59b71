// The summary beside the main window: rows, sorting, page filter, moving, deleting, cell edits and
// the specification export.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "dialogs/summary_dialog.h"
#include "formats/spec_export.h"
#include "gui/designer_fixture.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

class SummaryTest : public DesignerTest {
 protected:
  // Adds the page-1 boxes in the order box3, box1, box2, which matches neither their names nor
  // their x positions, and box4 on page 2; each box is 800 wide starting at its x. Sends command
  // 1300 and returns the window's summary, or null if the frame did not start.
  CSummaryDialog* Open() {
    FormDocument form;
    form.ResetPages(2);
    const struct {
      int page;
      const char* name;
      int32_t x;
    } boxes[] = {{1, "box3", 3000}, {1, "box1", 1000}, {1, "box2", 2000}, {2, "box4", 1000}};
    for (const auto& b : boxes) test::AddText(form, b.page, b.name)->rect = {b.x, 6000, b.x + 800, 5800};
    const std::string path = folder_.File("Abcd1234.zip");
    EXPECT_TRUE(test::WriteRubyFormFile(path, form));
    frame_ = Start({path});
    if (!frame_) return nullptr;
    SizeFrame(frame_, 1000, 700);
    view_ = frame_->PdfView();
    frame_->OnCommand(1300);
    return frame_->Summary();
  }
  // Reads one column in the order the rows are shown, so the result reflects sorting and the page
  // filter.
  std::vector<std::string> Column(CSummaryDialog* summary, int listColumn) {
    std::vector<std::string> cells;
    for (int i = 0; i < summary->List()->topLevelItemCount(); ++i)
      cells.push_back(summary->List()->topLevelItem(i)->text(listColumn).toStdString());
    return cells;
  }
  void SelectRows(CSummaryDialog* summary, std::initializer_list<int> rows) {
    summary->List()->clearSelection();
    for (int row : rows) summary->List()->topLevelItem(row)->setSelected(true);
  }
  CMainFrame* frame_ = nullptr;
  CPDFView* view_ = nullptr;
};

TEST_F(SummaryTest, RowsSortFilterAndBlockOtherEdits) {
  CSummaryDialog* summary = Open();
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(summary->isVisible()) << "modeless, beside the window";
  ASSERT_EQ(summary->Columns().size(), size_t{kSummaryColumnCount});
  // The rows come in the document's order, not sorted by name or by position.
  EXPECT_EQ(Column(summary, kColFieldRef), (std::vector<std::string>{"box3", "box1", "box2", "box4"}));

  summary->SortBy(kColFieldRef);
  EXPECT_EQ(Column(summary, kColFieldRef), (std::vector<std::string>{"box1", "box2", "box3", "box4"}));
  summary->SortBy(kColFieldRef);
  EXPECT_EQ(Column(summary, kColFieldRef), (std::vector<std::string>{"box4", "box3", "box2", "box1"}))
      << "the same header again: the other way";

  // Index 2 of the page filter leaves only box4, the one box on page 2.
  summary->findChild<QComboBox*>(QStringLiteral("pageFilter"))->setCurrentIndex(2);
  EXPECT_EQ(Column(summary, kColFieldRef), (std::vector<std::string>{"box4"}));

  // While the summary is open the view takes no edits of its own.
  SelectRows(summary, {0});
  ASSERT_EQ(view_->Selection().size(), 1u) << "the rows' boxes are selected in the view";
  // The same key press is sent before and after the summary closes, and only the second one
  // dirties the document.
  QTest::keyClick(view_, Qt::Key_Right);
  EXPECT_FALSE(view_->Document().IsDirty());

  // Ticking numbers switches the view's label style to 3, and closing the summary restores the
  // earlier style.
  summary->findChild<QCheckBox*>(QStringLiteral("numbers"))->setChecked(true);
  EXPECT_EQ(view_->LabelStyle(), 3);
  summary->close();
  EXPECT_NE(view_->LabelStyle(), 3) << "the label style comes back";
  QTest::keyClick(view_, Qt::Key_Right);
  EXPECT_TRUE(view_->Document().IsDirty()) << "closed, the view edits again";
}

TEST_F(SummaryTest, MoveDeleteAndEditCells) {
  CSummaryDialog* summary = Open();
  ASSERT_NE(summary, nullptr);
  SelectRows(summary, {2});  // box2, third on page 1
  // MoveSelected(-2) takes box2 from the third row to the first. The tab column is renumbered 1,
  // 2, 3 on page 1 while box4 keeps 1, because tab order counts within a page.
  EXPECT_TRUE(summary->MoveSelected(-2));
  EXPECT_EQ(Column(summary, kColFieldRef), (std::vector<std::string>{"box2", "box3", "box1", "box4"}));
  EXPECT_EQ(Column(summary, kColTab), (std::vector<std::string>{"1", "2", "3", "1"}));
  SelectRows(summary, {1});
  // Five places down from the second row goes past the end, so MoveSelected returns false and the
  // prompter records the abort message.
  EXPECT_FALSE(summary->MoveSelected(5));
  ASSERT_FALSE(prompter_.messages.empty());
  EXPECT_EQ(prompter_.messages.back().text, "Not all boxes could be moved. Operation aborted.");

  // Escape leaves the box as it was, although the editor then loses the focus.
  QTreeWidgetItem* row = summary->List()->topLevelItem(0);
  emit summary->List()->itemDoubleClicked(row, kColData);
  auto* editor = summary->List()->findChild<CListViewEditBox*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("99"));
  QTest::keyClick(editor, Qt::Key_Escape);
  editor->clearFocus();
  // The editor is removed by a deferred delete, so posted DeferredDelete events are sent before
  // the test checks that it is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(summary->List()->findChild<CListViewEditBox*>(), nullptr) << "the editor is gone";
  // Row 0 has been box2 since the move, so its data staying empty shows that the typed 99 was
  // dropped.
  EXPECT_EQ(view_->Document().FindBox("box2")->data, "");

  row = summary->List()->topLevelItem(0);
  emit summary->List()->itemDoubleClicked(row, kColFieldRef);
  editor = summary->List()->findChild<CListViewEditBox*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("total"));
  QTest::keyClick(editor, Qt::Key_Return);
  // Return commits the rename, and processing events lets it reach the document before the box is
  // looked up under its new name.
  QCoreApplication::processEvents();
  EXPECT_NE(view_->Document().FindBox("total"), nullptr);
  EXPECT_EQ(Column(summary, kColFieldRef)[0], "total");

  SelectRows(summary, {0, 1});
  // Rows 0 and 1 are now total and box3, so both boxes are removed and only box1 and box4 remain.
  summary->DeleteSelected();
  EXPECT_EQ(Column(summary, kColFieldRef), (std::vector<std::string>{"box1", "box4"}));
  EXPECT_EQ(view_->Document().FindBox("box3"), nullptr);
  EXPECT_TRUE(view_->Document().IsDirty());
}

TEST_F(SummaryTest, ExportWritesTheSpecification) {
  ASSERT_NE(Open(), nullptr);
  frame_->Summary()->close();
  const std::string csv = folder_.File("spec.csv");
  SummaryHooks hooks;
  // The hook answers the request for a path with the test's file, so no file dialog is involved.
  hooks.askExportPath = [&](bool) { return QString::fromStdString(csv); };
  // A second summary on the same view, built with these hooks; the frame's own summary was closed
  // first.
  CSummaryDialog summary(*view_, hooks);
  for (QPushButton* button : summary.findChildren<QPushButton*>())
    if (button->text().contains(QStringLiteral("CSV"))) QTest::mouseClick(button, Qt::LeftButton);
  // The written file must equal, as a string, what BuildSpecCsv builds for the same document and
  // form name.
  EXPECT_EQ(test::ReadFile(csv), BuildSpecCsv(view_->Document(), SpecFormName(view_->Document()), nullptr));
}

}  // namespace
}  // namespace quadrata
