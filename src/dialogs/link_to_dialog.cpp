/*
 * Edits either the selected text boxes' link page or, with nothing selected, the document's
 * tax-tables number, through one spin box whose mode is fixed at construction. Box links are
 * written to clones, which replace the selection through the view. Callers check
 * SelectionCanBeLinked first, so every selected box is text.
 */
#include "dialogs/link_to_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <algorithm>

#include "model/box_properties.h"
#include "model/prompter.h"
#include "view/pdf_view.h"

namespace quadrata {

CLinkToDialog::CLinkToDialog(CPDFView& view, QWidget* parent)
    : CTamDialog(parent), view_(view), tables_(view.Selection().empty()), number_(new QSpinBox(this)) {
  setWindowTitle(tr("Link To"));
  auto* form = new QFormLayout(this);
  number_->setObjectName(QStringLiteral("number"));
  if (tables_) {
    number_->setRange(0, 9999);
    number_->setValue(view.Document().taxTables);
    form->addRow(tr("&Tax tables:"), number_);
  } else {
    // The top is at least 1, so the range stays usable on a form with no pages; 0 shows as "None".
    number_->setRange(0, std::max(1, view.PageCount()));
    number_->setSpecialValueText(tr("None"));
    const Text* first = AsText(view.Selection().front());
    // Only the first box's link is shown, even when the boxes differ.
    number_->setValue(first ? first->link : 0);
    form->addRow(tr("&Link to page:"), number_);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CLinkToDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CLinkToDialog::SelectionCanBeLinked(const CPDFView& view) {
  const auto& selection = view.Selection();
  // An empty selection is allowed because it is the tax-tables case.
  if (selection.empty()) return true;
  const uint32_t kind = selection.front()->kind;
  if (!std::all_of(selection.begin(), selection.end(), [&](const Field* box) { return box->kind == kind; })) {
    CurrentPrompter().Show("You must select fields of the same type.", "Error");
    return false;
  }
  if (kind != kKindText) {
    CurrentPrompter().Show("You must select text fields.", "Error");
    return false;
  }
  return true;
}

void CLinkToDialog::accept() {
  const int number = number_->value();
  if (tables_) {
    FormDocument& doc = view_.Document();
    // The document is marked dirty only when the number changes.
    if (doc.taxTables != number) {
      doc.taxTables = number;
      doc.MarkDirty();
    }
  } else {
    BoxCopies copies;
    bool changed = false;
    for (const Field* box : view_.Selection()) {
      copies.push_back(box->Clone());
      Text* text = AsText(copies.back().get());
      changed |= text->link != number;
      text->link = number;
    }
    // Every box is cloned and given the number, but the selection is replaced only if some link
    // differed. Linking boxes at 0, 2, 2 to 2 replaces all three; linking boxes at 2, 2 to 2
    // replaces none.
    if (changed) view_.ReplaceSelectionWith(std::move(copies));
  }
  CTamDialog::accept();
}

}  // namespace quadrata
