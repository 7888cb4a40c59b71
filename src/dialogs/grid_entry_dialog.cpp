/*
 * Builds boxes from character-grid positions typed into five digit-only fields. Every text change
 * reruns Revalidate. It reads the fields through ReadGridNumber and checks them against a grid
 * derived from the view's page size and the dialog's characters and lines per inch. The result is
 * kept in entry_ for CreateBox. OK creates one box from entry_ through the view and clears the
 * fields. Enter and Tab in a field jump to OK once the entry is complete, otherwise to the next
 * enabled control.
 */
#include "dialogs/grid_entry_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "view/pdf_view.h"

namespace quadrata {
namespace {

// This is the longest number a field takes, so each value is at most 9999.
constexpr int kNumberLength = 4;

}  // namespace

CGridDataEntryDialog::CGridDataEntryDialog(CPDFView& view, int32_t charactersPerInch, int32_t linesPerInch,
                                           QWidget* parent)
    : CTamDialog(parent),
      view_(view),
      charactersPerInch_(charactersPerInch),
      linesPerInch_(linesPerInch),
      line_(new QLineEdit(this)),
      first_(new QLineEdit(this)),
      last_(new QLineEdit(this)),
      width_(new QLineEdit(this)),
      lines_(new QLineEdit(this)),
      type_(new QComboBox(this)),
      justification_(new QComboBox(this)),
      ok_(new QPushButton(tr("OK"), this)),
      cancel_(new QPushButton(tr("Cancel"), this)),
      numberFields_{line_, first_, last_, width_, lines_} {
  setWindowTitle(tr("Grid Data Entry"));
  line_->setObjectName(QStringLiteral("line"));
  first_->setObjectName(QStringLiteral("firstColumn"));
  last_->setObjectName(QStringLiteral("lastColumn"));
  width_->setObjectName(QStringLiteral("width"));
  lines_->setObjectName(QStringLiteral("lines"));
  type_->setObjectName(QStringLiteral("type"));
  justification_->setObjectName(QStringLiteral("justification"));

  // The pattern allows empty text, so a field can be cleared; one validator serves all five
  // fields.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  for (QLineEdit* field : numberFields_) {
    field->setMaxLength(kNumberLength);
    field->setValidator(digits);
    // Sends the fields' key presses through eventFilter below.
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, &CGridDataEntryDialog::Revalidate);
  }
  type_->addItems({tr("Text"), tr("PDF417"), tr("Code39"), tr("Int2of5")});
  justification_->addItems({tr("Left"), tr("Right"), tr("Center"), tr("Decimal"), tr("Decimal (NP)")});
  // This is connected after addItems, so filling the list sends no change; TypeChosen is called by
  // hand at the end instead.
  connect(type_, &QComboBox::currentIndexChanged, this, &CGridDataEntryDialog::TypeChosen);

  auto* form = new QFormLayout;
  form->addRow(tr("&Line:"), line_);
  form->addRow(tr("&First column:"), first_);
  form->addRow(tr("L&ast column:"), last_);
  form->addRow(tr("&Width:"), width_);
  form->addRow(tr("&Number of lines:"), lines_);
  form->addRow(tr("&Type:"), type_);
  form->addRow(tr("&Justification:"), justification_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &CGridDataEntryDialog::CreateBox);
  connect(cancel_, &QPushButton::clicked, this, &CGridDataEntryDialog::reject);
  const std::array<QWidget*, 9> order = {line_, first_,         last_, width_, lines_,
                                         type_, justification_, ok_,   cancel_};
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  // Sets the enabled state of the justification and line fields for the first type in the list,
  // and runs the first validation.
  TypeChosen();
}

void CGridDataEntryDialog::OnInitDialog() {
  // Runs each time the dialog opens, so a reopened dialog starts empty with OK disabled.
  for (QLineEdit* field : numberFields_) field->clear();
  Revalidate();
  line_->setFocus();
}

GridSize CGridDataEntryDialog::Grid() const {
  // The grid is recomputed on every call from the view's current page, so a page of another size
  // gives another grid.
  return GridSizeFor(charactersPerInch_, linesPerInch_, view_.Geometry().PageWidth(),
                     view_.Geometry().PageHeight());
}

GridEntryFields CGridDataEntryDialog::Fields() const {
  const auto read = [](const QLineEdit* field) { return ReadGridNumber(field->text().toStdString()); };
  return {read(line_), read(first_), read(last_), read(width_), read(lines_)};
}

void CGridDataEntryDialog::Revalidate() {
  entry_ = ValidateGridEntry(Fields(), Grid());
  ok_->setEnabled(entry_.complete);
}

void CGridDataEntryDialog::TypeChosen() {
  // The combo's item order must follow GridBoxType and GridJustification, since indexes are cast
  // to them here and in CreateBox.
  const bool text = type_->currentIndex() == static_cast<int>(GridBoxType::kText);
  justification_->setEnabled(text);
  // A text box is one line of its font high, so only barcodes take a number of lines.
  if (text) lines_->clear();
  lines_->setEnabled(!text);
  Revalidate();
}

void CGridDataEntryDialog::CreateBox() {
  // Revalidate runs first so that entry_ matches the text now in the fields.
  Revalidate();
  if (!entry_.complete) return;
  const auto type = static_cast<GridBoxType>(type_->currentIndex());
  const auto justification = static_cast<GridJustification>(justification_->currentIndex());
  // A refused creation (a locked or read-only form) keeps the entry, so nothing typed is lost.
  if (!view_.CreateBoxWithRect(GridBoxRect(entry_, Grid()), GridKindCode(type, justification))) return;
  // Clearing fires textChanged, whose Revalidate disables OK until the next box is typed; the type
  // and justification are kept.
  for (QLineEdit* field : numberFields_) field->clear();
  line_->setFocus();
}

QWidget* CGridDataEntryDialog::NextControl(QWidget* from) const {
  const std::array<QWidget*, 9> order = {line_, first_,         last_, width_, lines_,
                                         type_, justification_, ok_,   cancel_};
  auto at = std::find(order.begin(), order.end(), from);
  if (at == order.end()) return nullptr;
  // Disabled controls are skipped: from the width field with Text chosen, the lines field is
  // disabled, so the type list comes next. The result is null for the last control or for one not
  // in the order.
  for (auto next = at + 1; next != order.end(); ++next)
    if ((*next)->isEnabled()) return *next;
  return nullptr;
}

bool CGridDataEntryDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool moves = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                       (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (moves && field) {
      // With a complete entry, Enter focuses OK instead of pressing it, and a second Enter creates
      // the box; Shift+Tab is left to Qt.
      QWidget* target = ok_->isEnabled() ? ok_ : NextControl(field);
      if (target) target->setFocus(Qt::TabFocusReason);
      // The key is consumed so the dialog's default button does not fire from inside a field.
      return true;
    }
  }
  return CTamDialog::eventFilter(watched, event);
}

}  // namespace quadrata
