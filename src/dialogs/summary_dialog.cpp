/*
 * Builds the summary window: a tree list with one row per box of the view's form (counter boxes
 * left out), in the columns the stored names choose, plus a column chooser and a one-cell line
 * editor. Each change, whether the page filter, a header click, a column choice, an in-place edit,
 * a move, a delete, the property command or the view's document-state signal, ends in Refresh.
 * Refresh rebuilds every row from the document and reselects rows by box name, which each row
 * keeps in its first column under Qt::UserRole. Before a view command runs, the list's selection
 * is copied into the view's selection. The view is told the summary is open through
 * SetSummaryOpen, and closing gives back the saved label style if box numbers were on.
 */
#include "dialogs/summary_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "formats/spec_export.h"
#include "formats/tag_map.h"
#include "model/box_properties.h"
#include "model/prompter.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

constexpr int kBoxNumberLabels = 3;  // label style that shows box numbers

// Converts one byte per character as Latin-1, the same encoding EditCell uses going back with
// toLatin1, so box names and cell texts come back unchanged when read from the items.
QString Latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// In-place editor.

CListViewEditBox::CListViewEditBox(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
  setObjectName(QStringLiteral("ListViewEditBox"));
  // Starts with the whole text selected, so typing replaces the cell's value.
  selectAll();
}

void CListViewEditBox::keyPressEvent(QKeyEvent* event) {
  // Neither Enter nor Escape is passed on to QLineEdit's own handler; both end the edit at once.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return Finish(true);
  if (event->key() == Qt::Key_Escape) {
    // Set before Finish, so the focus loss that follows the widget's removal cannot turn a cancel
    // into a commit.
    cancelled_ = true;
    return Finish(false);
  }
  QLineEdit::keyPressEvent(event);
}

void CListViewEditBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // After Enter or Escape, the finished_ check in Finish keeps this focus loss from emitting a
  // second EditEnded.
  if (!cancelled_) Finish(true);
}

void CListViewEditBox::Finish(bool committed) {
  // EditEnded is emitted at most once, for whichever of Enter, Escape or focus loss comes first.
  // deleteLater defers the deletion until the current event and the EditEnded handlers are done.
  if (finished_) return;
  finished_ = true;
  emit EditEnded(committed, text());
  deleteLater();
}

// ---------------------------------------------------------------------------------------------------
// Column chooser.

CChooseColumnsDialog::CChooseColumnsDialog(const std::vector<int>& chosen, QWidget* parent)
    : CTamDialog(parent), list_(new QTreeWidget(this)) {
  setWindowTitle(tr("Choose Columns"));
  auto* layout = new QVBoxLayout(this);
  list_->setHeaderHidden(true);
  list_->setRootIsDecorated(false);
  list_->setDragDropMode(QAbstractItemView::InternalMove);
  // The chosen columns first, in their order, then the others.
  std::vector<int> order = chosen;
  // For example, chosen {3, 0} gives the order 3, 0, 1, 2, 4, … with only 3 and 0 ticked.
  for (int column = 0; column < kSummaryColumnCount; ++column)
    if (std::find(order.begin(), order.end(), column) == order.end()) order.push_back(column);
  for (int column : order) {
    auto* item = new QTreeWidgetItem(list_, {QString::fromLatin1(SummaryColumnName(column))});
    // The column's enum value travels with the item, so Chosen reads it back whatever order the
    // rows were dragged into.
    item->setData(0, Qt::UserRole, column);
    // Rows can be ticked and dragged but not dropped onto, so InternalMove reorders rows instead
    // of nesting one under another.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsDropEnabled);
    item->setCheckState(
        0, std::find(chosen.begin(), chosen.end(), column) != chosen.end() ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(new QLabel(tr("Tick the columns to show; drag them into order."), this));
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::vector<int> CChooseColumnsDialog::Chosen() const {
  std::vector<int> chosen;
  // Reads the ticked rows from top to bottom, so the dragged order becomes the column order. With
  // nothing ticked the list is empty.
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (list_->topLevelItem(i)->checkState(0) == Qt::Checked)
      chosen.push_back(list_->topLevelItem(i)->data(0, Qt::UserRole).toInt());
  return chosen;
}

// ---------------------------------------------------------------------------------------------------
// Summary.

CSummaryDialog::CSummaryDialog(CPDFView& view, SummaryHooks hooks, QWidget* parent)
    : CTamDialog(parent),
      view_(view),
      viewAlive_(&view),
      hooks_(std::move(hooks)),
      columns_(SummaryColumnsFromNames(hooks_.storedColumns, hooks_.columnsStored)),
      savedLabelStyle_(view.LabelStyle()),
      list_(new QTreeWidget(this)),
      pages_(new QComboBox(this)),
      tagSets_(new QComboBox(this)),
      numbers_(new QCheckBox(tr("Show box &numbers"), this)),
      move_(new QLineEdit(this)) {
  setWindowTitle(tr("Summary"));
  setObjectName(QStringLiteral("summary"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  pages_->setObjectName(QStringLiteral("pageFilter"));
  pages_->addItem(tr("All"));
  // The combo's index equals the page number, with index 0 meaning All; Refresh relies on this.
  for (int page = 1; page <= view.PageCount(); ++page) pages_->addItem(QString::number(page));
  auto* pageLabel = new QLabel(tr("&Page:"), this);
  pageLabel->setBuddy(pages_);
  top->addWidget(pageLabel);
  top->addWidget(pages_);
  numbers_->setObjectName(QStringLiteral("numbers"));
  top->addWidget(numbers_);
  auto* columns = new QPushButton(tr("&Columns..."), this);
  top->addWidget(columns);
  top->addStretch();
  tagSets_->setObjectName(QStringLiteral("tagSet"));
  for (const std::string& choice : TagSetChoices(hooks_.tagMapPath, hooks_.conTagMapPath))
    tagSets_->addItem(Latin1(choice));
  top->addWidget(tagSets_);
  auto* csv = new QPushButton(tr("Export &CSV..."), this);
  auto* xlsx = new QPushButton(tr("Export &XLSX..."), this);
  top->addWidget(csv);
  top->addWidget(xlsx);
  layout->addLayout(top);

  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setUniformRowHeights(true);
  list_->header()->setSectionsClickable(true);
  list_->header()->setSortIndicatorShown(false);  // until a header is clicked
  layout->addWidget(list_);

  auto* bottom = new QHBoxLayout;
  auto* properties = new QPushButton(tr("P&roperties..."), this);
  auto* up = new QPushButton(tr("Move &Up"), this);
  auto* down = new QPushButton(tr("Move &Down"), this);
  auto* remove = new QPushButton(tr("De&lete"), this);
  move_->setObjectName(QStringLiteral("move"));
  // Text that is not an integer is ignored by the Up and Down buttons rather than rejected here.
  move_->setMaxLength(10);
  move_->setText(QStringLiteral("1"));
  move_->setMaximumWidth(60);
  bottom->addWidget(properties);
  auto* placesLabel = new QLabel(tr("Pl&aces:"), this);
  placesLabel->setBuddy(move_);
  bottom->addWidget(placesLabel);
  bottom->addWidget(move_);
  bottom->addWidget(up);
  bottom->addWidget(down);
  bottom->addWidget(remove);
  bottom->addStretch();
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  bottom->addWidget(close);
  layout->addLayout(bottom);

  // Changing the page filter rebuilds the rows.
  connect(pages_, &QComboBox::currentIndexChanged, this, &CSummaryDialog::Refresh);
  connect(list_->header(), &QHeaderView::sectionClicked, this, &CSummaryDialog::SortBy);
  // Each selection change in the list is copied into the view. SyncViewSelection ignores the
  // changes Refresh makes while it rebuilds.
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &CSummaryDialog::SyncViewSelection);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &CSummaryDialog::EditCell);
  connect(numbers_, &QCheckBox::toggled, this, &CSummaryDialog::SetNumbers);
  connect(columns, &QPushButton::clicked, this, &CSummaryDialog::ChooseColumns);
  connect(csv, &QPushButton::clicked, this, [this] { Export(true); });
  connect(xlsx, &QPushButton::clicked, this, [this] { Export(false); });
  connect(properties, &QPushButton::clicked, this, [this] {
    // A second request while the sheet is open is not taken.
    if (inPropertyCommand_ || !hooks_.properties) return;
    // The view selection is brought up to date first because the hook acts on the view's selected
    // boxes. The rows are rebuilt afterwards to show what the command changed.
    inPropertyCommand_ = true;
    SyncViewSelection();
    hooks_.properties();
    inPropertyCommand_ = false;
    Refresh();
  });
  // Places is read at click time and Up negates it: with 3, Up calls MoveSelected(-3), and with
  // -3, Up moves the boxes down three places.
  auto moveBy = [this](int sign) {
    bool ok = false;
    const int places = move_->text().trimmed().toInt(&ok);
    if (ok) MoveSelected(sign * places);
  };
  connect(up, &QPushButton::clicked, this, [moveBy] { moveBy(-1); });
  connect(down, &QPushButton::clicked, this, [moveBy] { moveBy(1); });
  connect(remove, &QPushButton::clicked, this, &CSummaryDialog::DeleteSelected);
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Changes made to the document elsewhere rebuild the list. A signal that arrives while Refresh
  // runs is ignored rather than starting a nested rebuild.
  connect(&view_, &CPDFView::DocumentStateChanged, this, [this] {
    if (!refreshing_) Refresh();
  });

  // The box-number checkbox is enabled only while the tab column is shown; ChooseColumns repeats
  // this check.
  numbers_->setEnabled(std::find(columns_.begin(), columns_.end(), int{kColTab}) != columns_.end());
  // The view learns that a summary is open before the first rows are built.
  view_.SetSummaryOpen(true);
  Refresh();
}

CSummaryDialog::~CSummaryDialog() {
  // viewAlive_ is a QPointer that becomes null when the view is destroyed, so the view is only
  // called while it still exists.
  if (viewAlive_) view_.SetSummaryOpen(false);
}

void CSummaryDialog::done(int result) {
  // done runs for Close, Escape and accept alike. The view is told the summary closed and, if box
  // numbers were on, gets back the label style saved at construction.
  view_.SetSummaryOpen(false);
  if (numbers_->isChecked()) view_.SetLabelStyle(savedLabelStyle_);
  CTamDialog::done(result);
}

SummaryUnits CSummaryDialog::Units() const {
  // Cells and sorting follow the view's current unit mode, grid density and page height, read
  // afresh on each call.
  const ViewGeometry& geometry = view_.Geometry();
  return {geometry.UnitsMode(), geometry.GridCharactersPerInch(), geometry.GridLinesPerInch(),
          geometry.PageHeight()};
}

void CSummaryDialog::Refresh() {
  // refreshing_ stays set until the rows and selection are rebuilt, so clear() and setSelected do
  // not push partial selections to the view.
  refreshing_ = true;
  // The selection is remembered by box name before clear() destroys the items.
  const std::vector<std::string> selected = SelectedNames();
  QStringList headers;
  for (int column : columns_) headers << QString::fromLatin1(SummaryColumnName(column));
  list_->clear();
  list_->setColumnCount(static_cast<int>(columns_.size()));
  list_->setHeaderLabels(headers);
  std::vector<const Field*> boxes;
  // Pages are counted from 0 here, so index 2 keeps only page 1, which is the second page.
  const int only = pages_->currentIndex();  // 0 all, else the page
  const FormDocument& doc = view_.Document();
  for (int32_t page = 0; page < doc.PageCount(); ++page) {
    if (only > 0 && page + 1 != only) continue;
    for (const auto& box : *doc.GetPageList(page))
      if (!IsCounterBox(*box)) boxes.push_back(box.get());
  }
  const SummaryUnits units = Units();
  // Until a header is clicked, the boxes keep the document's page-by-page order.
  if (sortColumn_ >= 0) {
    const int direction = directions_[static_cast<size_t>(sortColumn_)];
    // stable_sort keeps page order among equal keys. Multiplying by direction (1 or -1) flips the
    // result for descending order: a comparison of 1 with direction -1 puts a first.
    std::stable_sort(boxes.begin(), boxes.end(), [&](const Field* a, const Field* b) {
      return CompareSummaryRows(*a, *b, sortColumn_, units) * direction < 0;
    });
  }
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(boxes.size()));
  for (const Field* box : boxes) {
    QStringList cells;
    for (int column : columns_) cells << Latin1(SummaryCell(*box, column, units));
    auto* item = new QTreeWidgetItem(cells);
    // The box name is the row's key for reselection, view syncing and editing.
    item->setData(0, Qt::UserRole, Latin1(box->ref));
    items << item;
  }
  list_->addTopLevelItems(items);
  // Columns as wide as their texts, where measuring every row is cheap enough.
  constexpr qsizetype kMeasuredRows = 2000;
  if (items.size() <= kMeasuredRows) list_->header()->resizeSections(QHeaderView::ResizeToContents);
  // Rows whose box names were selected before are selected again. A deleted or renamed box loses
  // its selection.
  for (QTreeWidgetItem* item : items)
    if (std::find(selected.begin(), selected.end(), item->data(0, Qt::UserRole).toString().toStdString()) !=
        selected.end())
      item->setSelected(true);
  refreshing_ = false;
}

std::vector<std::string> CSummaryDialog::SelectedNames() const {
  std::vector<std::string> names;
  for (QTreeWidgetItem* item : list_->selectedItems())
    names.push_back(item->data(0, Qt::UserRole).toString().toStdString());
  return names;
}

void CSummaryDialog::SyncViewSelection() {
  // Changes made by Refresh are not the user's, so they are skipped.
  if (refreshing_) return;
  // The view's selection is replaced by the list's, looking each box up by name; names no longer
  // in the document are skipped.
  view_.ClearSelection();
  for (const std::string& name : SelectedNames())
    if (Field* box = view_.Document().FindBox(name)) view_.Select(box, false);
}

void CSummaryDialog::SortBy(int listColumn) {
  // Clicks outside the shown columns are ignored.
  if (listColumn < 0 || listColumn >= static_cast<int>(columns_.size())) return;
  const int column = columns_[static_cast<size_t>(listColumn)];
  // The same header again sorts the other way.
  if (sortColumn_ == column) directions_[static_cast<size_t>(column)] *= -1;
  sortColumn_ = column;
  list_->header()->setSortIndicatorShown(true);
  list_->header()->setSortIndicator(
      listColumn, directions_[static_cast<size_t>(column)] > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
  Refresh();
}

// Turning numbers off gives back the label style the view had when the summary opened.
void CSummaryDialog::SetNumbers(bool on) { view_.SetLabelStyle(on ? kBoxNumberLabels : savedLabelStyle_); }

void CSummaryDialog::EditCell(QTreeWidgetItem* item, int listColumn) {
  if (!item || listColumn < 0 || listColumn >= static_cast<int>(columns_.size())) return;
  // The list position is mapped to the column enum value; only columns that SummaryColumnEditable
  // allows get an editor.
  const int column = columns_[static_cast<size_t>(listColumn)];
  if (!SummaryColumnEditable(column)) return;
  // The box is held by name, not by pointer, and looked up again when the edit ends, because the
  // document may change while the editor is open.
  const std::string name = item->data(0, Qt::UserRole).toString().toStdString();
  auto* editor = new CListViewEditBox(item->text(listColumn), list_->viewport());
  // The editor sits over the cell: it takes the row's rectangle, moves its left edge to the
  // column's start, and is then given the column's width.
  editor->setGeometry(
      list_->visualItemRect(item).adjusted(list_->header()->sectionPosition(listColumn), 0, 0, 0));
  editor->resize(list_->header()->sectionSize(listColumn), editor->height());
  connect(editor, &CListViewEditBox::EditEnded, this,
          [this, name, column](bool committed, const QString& text) {
            Field* box = view_.Document().FindBox(name);
            if (!committed || !box) return;
            // The edit is applied to a clone. Nothing happens when the text does not fit the
            // column or leaves the box as it was.
            std::unique_ptr<Field> copy = box->Clone();
            if (!ApplySummaryEdit(*copy, column, text.toLatin1().toStdString()) || SameBox(*copy, *box))
              return;
            // The clone already carries the new name, so this refuses a rename to a name another
            // box already has.
            if (column == kColFieldRef && view_.Document().FindBox(copy->ref)) {
              CurrentPrompter().Show("Another box is already named " + copy->ref + ".", "Error");
              return;
            }
            // The box is made the only selection, so ReplaceSelectionWith swaps exactly that box
            // for the edited copy.
            view_.ClearSelection();
            view_.Select(box, true);
            BoxCopies copies;
            copies.push_back(std::move(copy));
            view_.ReplaceSelectionWith(std::move(copies));
            Refresh();
          });
  editor->show();
  editor->setFocus();
}

bool CSummaryDialog::MoveSelected(int places) {
  // The move acts on the view's selection, so that selection is brought in line with the list
  // first.
  SyncViewSelection();
  std::vector<Field*> boxes = view_.Selection();
  // Returns true when nothing is selected or places is 0. It returns false only when the view
  // refuses the move, after telling the user.
  if (boxes.empty() || places == 0) return true;
  if (!view_.MoveInPageOrder(boxes, places)) {
    CurrentPrompter().Show("Not all boxes could be moved. Operation aborted.", "Error");
    return false;
  }
  Refresh();
  return true;
}

void CSummaryDialog::DeleteSelected() {
  SyncViewSelection();
  if (view_.Selection().empty()) return;
  // The summary's own deletion goes through while the summary keeps other edits out.
  view_.SetSummaryOpen(false);
  view_.DeleteSelection();
  // The open state comes back right after the deletion, and the rows are rebuilt without the
  // deleted boxes.
  view_.SetSummaryOpen(true);
  Refresh();
}

void CSummaryDialog::ChooseColumns() {
  CChooseColumnsDialog dialog(columns_, this);
  // Cancelling the modal chooser leaves the columns, the sorting and the stored names unchanged.
  if (dialog.DoModal() != QDialog::Accepted) return;
  columns_ = dialog.Chosen();
  // Sorting is reset, so the rebuilt rows come back in page order.
  sortColumn_ = -1;
  // The chosen columns are stored by name, for SummaryColumnsFromNames to read back at the next
  // opening.
  if (hooks_.storeColumns) hooks_.storeColumns(SummaryColumnNames(columns_));
  numbers_->setEnabled(std::find(columns_.begin(), columns_.end(), int{kColTab}) != columns_.end());
  Refresh();
}

void CSummaryDialog::Export(bool csv) {
  // Without the path hook there is no export, and an empty path means the user cancelled.
  if (!hooks_.askExportPath) return;
  const QString path = hooks_.askExportPath(csv);
  if (path.isEmpty()) return;
  const FormDocument& doc = view_.Document();
  SpecExportRequest request;
  request.formName = SpecFormName(doc);
  request.title = doc.properties.note;
  // The tag map is chosen from the tag-set combo's text against the two configured paths.
  request.tagMapPath =
      TagMapPathForChoice(tagSets_->currentText().toStdString(), hooks_.tagMapPath, hooks_.conTagMapPath);
  const Status written = csv ? ExportSpecCsv(doc, request, path.toStdString())
                             : ExportSpecXlsx(doc, request, path.toStdString());
  // A failed write is reported with the path and the status's reason; success is silent.
  if (!written)
    CurrentPrompter().Show("Error writing file: " + path.toStdString() + "\n" + written.Reason(), "Error");
}

}  // namespace quadrata
