#pragma once

#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/summary_columns.h"
#include "framework/tam_dialog.h"

class QCheckBox;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace quadrata {

class CPDFView;

// The in-place editor of a list cell: Enter or leaving the cell commits, Escape cancels (and the loss
// of focus that follows does nothing).
class CListViewEditBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit CListViewEditBox(const QString& text, QWidget* parent);
  bool Cancelled() const { return cancelled_; }

 signals:
  // The edit ended: committed with its text, or cancelled.
  void EditEnded(bool committed, const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Finish(bool committed);
  bool cancelled_ = false;
  bool finished_ = false;
};

// Picks the summary's columns and their order.
class CChooseColumnsDialog : public CTamDialog {
  Q_OBJECT

 public:
  CChooseColumnsDialog(const std::vector<int>& chosen, QWidget* parent = nullptr);
  std::vector<int> Chosen() const;

 private:
  QTreeWidget* list_;
};

// What the summary needs from the main window.
struct SummaryHooks {
  std::vector<std::string> storedColumns;  // "Grid Columns"
  bool columnsStored = false;
  std::function<void(const std::vector<std::string>&)> storeColumns;
  std::function<void()> properties;  // the properties command on the selected boxes
  // A save path for the export ("" cancels); csv tells which kind.
  std::function<QString(bool csv)> askExportPath;
  std::string tagMapPath;
  std::string conTagMapPath;
};

// A modeless list of the form's boxes with the chosen columns: sorting by a header (again: the other
// way), a page filter, in-place editing, moving in the page order, deleting, the box numbers on the
// page, and the specification export.
class CSummaryDialog : public CTamDialog {
  Q_OBJECT

 public:
  CSummaryDialog(CPDFView& view, SummaryHooks hooks, QWidget* parent = nullptr);
  ~CSummaryDialog() override;

  // Rebuilds the rows from the form.
  void Refresh();
  // The boxes of the selected rows, selected in the view too.
  std::vector<std::string> SelectedNames() const;
  // 1200 with the sign reversed, 1202 as typed: the selected boxes move that many places in their
  // page's order.
  bool MoveSelected(int places);
  void DeleteSelected();
  void SortBy(int listColumn);
  void SetNumbers(bool on);
  QTreeWidget* List() const { return list_; }
  const std::vector<int>& Columns() const { return columns_; }
  // Room for a good many rows and columns; the list follows the window when it is resized.
  QSize sizeHint() const override { return {960, 560}; }

 protected:
  void done(int result) override;

 private:
  void SyncViewSelection();
  void EditCell(QTreeWidgetItem* item, int listColumn);
  void Export(bool csv);
  void ChooseColumns();
  SummaryUnits Units() const;

  CPDFView& view_;
  // The view may be gone before the summary: the main window destroys its children in any order.
  QPointer<CPDFView> viewAlive_;
  SummaryHooks hooks_;
  std::vector<int> columns_;
  int sortColumn_ = -1;
  std::vector<int> directions_ = std::vector<int>(kSummaryColumnCount, 1);
  int savedLabelStyle_ = 0;
  bool inPropertyCommand_ = false;
  bool refreshing_ = false;
  QTreeWidget* list_;
  QComboBox* pages_;
  QComboBox* tagSets_;
  QCheckBox* numbers_;
  QLineEdit* move_;
};

}  // namespace quadrata
