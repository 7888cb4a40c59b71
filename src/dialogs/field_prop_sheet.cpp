#include "dialogs/field_prop_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include "model/prompter.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

// The longest name the form's reader takes.
constexpr int kNameLength = 255;

void SetTriState(QCheckBox* box, const std::vector<bool>& values) {
  const bool same = std::all_of(values.begin(), values.end(), [&](bool v) { return v == values.front(); });
  box->setTristate(!same);
  box->setCheckState(!same ? Qt::PartiallyChecked : values.front() ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

CFieldPropsDialog::CFieldPropsDialog(std::vector<std::unique_ptr<Field>>& copies, const CPDFView& view,
                                     QWidget* parent)
    : CTamPropPage(tr("General"), parent), copies_(copies), view_(view) {
  auto* form = new QFormLayout(this);
  if (copies_.size() == 1) {
    name_ = new QLineEdit(QString::fromLatin1(copies_.front()->ref), this);
    name_->setObjectName(QStringLiteral("boxName"));
    name_->setMaxLength(kNameLength);
    name_->setMinimumWidth(240);
    form->addRow(tr("&Name:"), name_);
    connect(name_, &QLineEdit::textEdited, this, [this] { SetModified(); });
  }
  std::vector<const Text*> texts;
  for (const auto& copy : copies_)
    if (const Text* text = AsText(copy.get())) texts.push_back(text);
  if (texts.size() == copies_.size()) {
    justification_ = new QComboBox(this);
    justification_->setObjectName(QStringLiteral("justification"));
    justification_->addItems(
        {tr("Left"), tr("Right"), tr("Centre"), tr("Decimal"), tr("Decimal without point")});
    const int first = texts.front()->justification;
    const bool same =
        std::all_of(texts.begin(), texts.end(), [&](const Text* t) { return t->justification == first; });
    justification_->setCurrentIndex(same ? first : -1);
    form->addRow(tr("&Justification:"), justification_);
    connect(justification_, &QComboBox::activated, this, [this] { SetModified(); });
    std::vector<bool> visible;
    std::vector<bool> editable;
    for (const Text* text : texts) {
      visible.push_back(text->visible);
      editable.push_back(text->editable);
    }
    visible_ = new QCheckBox(tr("&Visible"), this);
    editable_ = new QCheckBox(tr("&Editable"), this);
    SetTriState(visible_, visible);
    SetTriState(editable_, editable);
    form->addRow(visible_);
    form->addRow(editable_);
    connect(visible_, &QCheckBox::clicked, this, [this] { SetModified(); });
    connect(editable_, &QCheckBox::clicked, this, [this] { SetModified(); });
  }
}

bool CFieldPropsDialog::OnApply() {
  if (!IsModified()) return true;
  if (name_) {
    const std::string name = name_->text().trimmed().toLatin1().toStdString();
    const Field* holder = view_.Document().FindBox(name);
    if (name.empty()) {
      CurrentPrompter().Show("A box must have a name.", "Error");
      return false;
    }
    if (holder && holder->ref != copies_.front()->ref) {
      CurrentPrompter().Show("Another box is already named " + name + ".", "Error");
      return false;
    }
    copies_.front()->ref = name;
  }
  for (auto& copy : copies_) {
    Text* text = AsText(copy.get());
    if (!text) continue;
    if (justification_ && justification_->currentIndex() >= 0)
      text->justification = justification_->currentIndex();
    if (visible_ && visible_->checkState() != Qt::PartiallyChecked) text->visible = visible_->isChecked();
    if (editable_ && editable_->checkState() != Qt::PartiallyChecked) text->editable = editable_->isChecked();
  }
  return true;
}

CFieldPropSheet::CFieldPropSheet(CPDFView& view, QWidget* parent)
    : CTamPropSheet(view.Selection().size() == 1 ? tr("Properties") : tr("Multiple Properties"), parent),
      view_(view) {
  for (const Field* box : view.Selection()) copies_.push_back(box->Clone());
  AddPage(kFieldProps, new CFieldPropsDialog(copies_, view, this));
}

bool CFieldPropSheet::SelectionCanBeEdited(const CPDFView& view) {
  const auto& selection = view.Selection();
  if (selection.empty()) return false;
  const uint32_t kind = selection.front()->kind;
  if (std::all_of(selection.begin(), selection.end(), [&](const Field* box) { return box->kind == kind; }))
    return true;
  CurrentPrompter().Show("You must select fields of the same type.", "Error");
  return false;
}

void CFieldPropSheet::OnFinish(bool changed) {
  if (changed) view_.ReplaceSelectionWith(std::move(copies_));
  copies_.clear();
}

}  // namespace quadrata
