/*
 * Two dialogs edit a form's auto-fill settings. CAutoFillDialog works on a copy of doc.autoFill:
 * picking a justification shows its rule, and each rule, field, flag and option change is written
 * into the copy at once, so switching justification loses nothing. OK copies the settings back to
 * the document, and Cancel drops them. CAutoFillExceptionsDialog, opened from it, edits the copy's
 * exception list through a copy of its own and writes that back on OK, so exceptions reach the
 * document only when both dialogs are accepted.
 */
#include "dialogs/auto_fill_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quadrata {
namespace {

// Form texts are ISO-8859-1, as the rest of the form is.
std::string ToForm(const QString& text) { return text.toLatin1().toStdString(); }
// The explicit size keeps bytes after an embedded NUL.
QString FromForm(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The longest rule text the text field accepts.
constexpr int kTextLength = 255;

}  // namespace

CAutoFillDialog::CAutoFillDialog(FormDocument& doc, QWidget* parent)
    : CTamDialog(parent),
      doc_(doc),
      settings_(doc.autoFill),
      justifications_(new QListWidget(this)),
      rules_(new QButtonGroup(this)),
      character_(new QLineEdit(this)),
      number_(new QLineEdit(this)),
      text_(new QLineEdit(this)),
      flag_(new QCheckBox(tr("Rule &flag"), this)),
      exceptionsButton_(new QPushButton(tr("&Exceptions..."), this)) {
  setWindowTitle(tr("Auto-Fill"));
  justifications_->setObjectName(QStringLiteral("justifications"));
  character_->setObjectName(QStringLiteral("character"));
  number_->setObjectName(QStringLiteral("number"));
  text_->setObjectName(QStringLiteral("text"));
  flag_->setObjectName(QStringLiteral("flag"));
  // The item text also serves as the key under which the justification's rule is stored, through
  // Chosen.
  for (const char* name : kAutoFillJustifications) justifications_->addItem(QString::fromLatin1(name));
  justifications_->setMaximumWidth(140);

  // Digits only, at most nine, so the value stays below 2^31.
  number_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
  number_->setMaxLength(9);
  text_->setMaxLength(kTextLength);
  character_->setMaximumWidth(40);
  number_->setMaximumWidth(80);

  auto* ruleBox = new QGroupBox(tr("Rule"), this);
  auto* ruleGrid = new QGridLayout(ruleBox);
  // Button ids are the rule kinds, so idClicked hands the kind straight to RuleChosen and
  // rules_->button(kind) finds the button to check.
  auto addRule = [&](int kind, const QString& caption, int row) {
    auto* button = new QRadioButton(caption, ruleBox);
    button->setObjectName(QStringLiteral("rule%1").arg(kind));
    rules_->addButton(button, kind);
    ruleGrid->addWidget(button, row, 0);
  };
  addRule(kNoRule, tr("&None"), 0);
  addRule(kAutoFillCharacterRule, tr("&Character:"), 1);
  auto* characterRow = new QHBoxLayout;
  characterRow->addWidget(character_);
  characterRow->addWidget(new QLabel(tr("Number:"), ruleBox));
  characterRow->addWidget(number_);
  characterRow->addStretch();
  ruleGrid->addLayout(characterRow, 1, 1);
  addRule(kAutoFillTextRule, tr("&Text:"), 2);
  ruleGrid->addWidget(text_, 2, 1);
  // Kinds after the text rule, up to kAutoFillLastRule, get numbered buttons without fields, each
  // on the row equal to its kind; the flag goes on the row after the last.
  for (int kind = kAutoFillTextRule + 1; kind <= kAutoFillLastRule; ++kind)
    addRule(kind, tr("Rule &%1").arg(kind), kind);
  ruleGrid->addWidget(flag_, kAutoFillLastRule + 1, 0, 1, 2);

  auto* optionBox = new QGroupBox(tr("Options"), this);
  auto* optionLayout = new QVBoxLayout(optionBox);
  for (size_t index = 0; index < options_.size(); ++index) {
    options_[index] = new QCheckBox(tr("Option %1").arg(index + 1), optionBox);
    options_[index]->setObjectName(QStringLiteral("option%1").arg(index + 1));
    optionLayout->addWidget(options_[index]);
    // clicked rather than toggled, so the setChecked calls in ShowOptions do not feed back into
    // OptionClicked.
    connect(options_[index], &QCheckBox::clicked, this, [this, index](bool on) { OptionClicked(index, on); });
  }
  optionLayout->addWidget(exceptionsButton_);
  optionLayout->addStretch();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* top = new QHBoxLayout;
  top->addWidget(justifications_);
  top->addWidget(ruleBox, 1);
  top->addWidget(optionBox);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);

  connect(justifications_, &QListWidget::currentRowChanged, this, &CAutoFillDialog::ShowRule);
  connect(rules_, &QButtonGroup::idClicked, this, &CAutoFillDialog::RuleChosen);
  connect(character_, &QLineEdit::textEdited, this, &CAutoFillDialog::CharacterEdited);
  // These edits are stored only while the chosen justification's rule is already of that kind; see
  // StoreFields.
  connect(number_, &QLineEdit::textEdited, this, [this] { StoreFields(kAutoFillCharacterRule); });
  connect(text_, &QLineEdit::textEdited, this, [this] { StoreFields(kAutoFillTextRule); });
  connect(flag_, &QCheckBox::clicked, this, &CAutoFillDialog::FlagClicked);
  connect(exceptionsButton_, &QPushButton::clicked, this, &CAutoFillDialog::EditExceptions);
  connect(buttons, &QDialogButtonBox::accepted, this, &CAutoFillDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CAutoFillDialog::reject);

  // Making row 0 current emits currentRowChanged, which fills the rule controls through ShowRule.
  // The options are not per justification, so ShowOptions runs once here.
  justifications_->setCurrentRow(0);
  ShowOptions();
}

void CAutoFillDialog::OnInitDialog() { justifications_->setFocus(); }

QAbstractButton* CAutoFillDialog::RuleButton(int kind) const { return rules_->button(kind); }

// Empty when no row is current; RuleChosen ignores that case.
std::string CAutoFillDialog::Chosen() const {
  const QListWidgetItem* item = justifications_->currentItem();
  return item ? ToForm(item->text()) : std::string();
}

// Checks the button for the stored kind, or None when there is no rule, then refills the fields.
// EnableFields first clears the fields the kind does not use, so text from the previous
// justification does not linger. The flag is enabled only when a rule exists.
void CAutoFillDialog::ShowRule() {
  const AutoFillRule* rule = settings_.Find(Chosen());
  const int kind = rule ? rule->kind : kNoRule;
  if (QAbstractButton* button = rules_->button(kind)) button->setChecked(true);
  EnableFields(kind);
  if (kind == kAutoFillCharacterRule) {
    const CharacterRuleParts parts = SplitCharacterRule(rule->text);
    character_->setText(FromForm(parts.character));
    number_->setText(FromForm(parts.number));
    number_->setEnabled(CharacterTakesNumber(parts.character));
  } else if (kind == kAutoFillTextRule) {
    text_->setText(FromForm(rule->text));
  }
  flag_->setChecked(rule && rule->flag);
  flag_->setEnabled(rule != nullptr);
}

// Clearing comes before enabling, so the number field's state is judged from the character field
// after clearing; for any kind but the character rule, both fields end up empty and disabled.
void CAutoFillDialog::EnableFields(int kind) {
  const bool character = kind == kAutoFillCharacterRule;
  const bool text = kind == kAutoFillTextRule;
  if (!character) {
    character_->clear();
    number_->clear();
  }
  if (!text) text_->clear();
  character_->setEnabled(character);
  number_->setEnabled(character && CharacterTakesNumber(ToForm(character_->text())));
  text_->setEnabled(text);
}

// None removes the rule and clears the flag. Any other kind replaces the rule with one built from
// the fields as EnableFields left them, keeping the flag as shown. Switching from Text to
// Character stores an empty character rule, because the character fields were cleared while Text
// was chosen; clicking Character again keeps its fields.
void CAutoFillDialog::RuleChosen(int kind) {
  const std::string justification = Chosen();
  if (justification.empty()) return;
  if (kind == kNoRule) {
    settings_.RemoveRule(justification);
    EnableFields(kNoRule);
    flag_->setChecked(false);
    flag_->setEnabled(false);
    return;
  }
  EnableFields(kind);
  flag_->setEnabled(true);
  std::string text;
  if (kind == kAutoFillCharacterRule)
    text = JoinCharacterRule(ToForm(character_->text()), ToForm(number_->text()));
  else if (kind == kAutoFillTextRule)
    text = ToForm(text_->text());
  settings_.SetRule(justification, {kind, text, flag_->isChecked()});
}

// Only the first character is kept, so typing "ab" leaves "a". When CharacterTakesNumber says the
// character takes no number, the number field is cleared and disabled before storing.
void CAutoFillDialog::CharacterEdited(const QString& typed) {
  const QString kept = typed.left(1);
  if (kept != typed) character_->setText(kept);
  const bool takesNumber = CharacterTakesNumber(ToForm(kept));
  if (!takesNumber) number_->clear();
  number_->setEnabled(takesNumber);
  StoreFields(kAutoFillCharacterRule);
}

// Writes the fields into the rule only when the chosen justification already has a rule of this
// kind, keeping that rule's flag.
void CAutoFillDialog::StoreFields(int kind) {
  const std::string justification = Chosen();
  const AutoFillRule* rule = settings_.Find(justification);
  if (!rule || rule->kind != kind) return;
  const std::string text = kind == kAutoFillCharacterRule
                               ? JoinCharacterRule(ToForm(character_->text()), ToForm(number_->text()))
                               : ToForm(text_->text());
  settings_.SetRule(justification, {kind, text, rule->flag});
}

// With no rule the flag is disabled, and a click changes nothing.
void CAutoFillDialog::FlagClicked(bool on) {
  const std::string justification = Chosen();
  const AutoFillRule* rule = settings_.Find(justification);
  if (!rule) return;
  AutoFillRule flagged = *rule;
  flagged.flag = on;
  settings_.SetRule(justification, flagged);
}

// ShowOptions redraws every box from the settings, so the boxes show what SetOption stored rather
// than just the click.
void CAutoFillDialog::OptionClicked(size_t index, bool on) {
  settings_.SetOption(index, on);
  ShowOptions();
}

void CAutoFillDialog::ShowOptions() {
  for (size_t index = 0; index < options_.size(); ++index)
    options_[index]->setChecked(settings_.options[index]);
}

// Works on settings_.exceptions, this dialog's copy, so accepted exception edits still need this
// dialog's OK to reach the document.
void CAutoFillDialog::EditExceptions() {
  CAutoFillExceptionsDialog dialog(settings_.exceptions, this);
  dialog.DoModal();
}

void CAutoFillDialog::accept() {
  doc_.autoFill = settings_;
  CTamDialog::accept();
}

// exceptions_ refers to the caller's list, while edited_ is the working copy shown in the table;
// rows of edited_ and of the table match one to one by index.
CAutoFillExceptionsDialog::CAutoFillExceptionsDialog(std::vector<AutoFillException>& exceptions,
                                                     QWidget* parent)
    : CTamDialog(parent),
      exceptions_(exceptions),
      edited_(exceptions),
      list_(new QTableWidget(0, 2, this)),
      add_(new QPushButton(tr("&Add"), this)),
      delete_(new QPushButton(tr("&Delete"), this)) {
  setWindowTitle(tr("Auto-Fill Exceptions"));
  list_->setObjectName(QStringLiteral("exceptions"));
  list_->setHorizontalHeaderLabels({tr("Reference"), tr("Data")});
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->verticalHeader()->hide();
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::SelectedClicked);
  list_->setMinimumWidth(420);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* side = new QVBoxLayout;
  side->addWidget(add_);
  side->addWidget(delete_);
  side->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(list_, 1);
  top->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);

  connect(add_, &QPushButton::clicked, this, &CAutoFillExceptionsDialog::AddRow);
  connect(delete_, &QPushButton::clicked, this, &CAutoFillExceptionsDialog::DeleteRow);
  connect(list_, &QTableWidget::itemChanged, this, &CAutoFillExceptionsDialog::ItemEdited);
  connect(buttons, &QDialogButtonBox::accepted, this, &CAutoFillExceptionsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CAutoFillExceptionsDialog::reject);

  for (const AutoFillException& exception : edited_) AppendRow(exception);
}

void CAutoFillExceptionsDialog::OnInitDialog() {
  if (list_->rowCount() > 0) list_->setCurrentCell(0, kReferenceColumn);
  list_->setFocus();
}

// filling_ makes ItemEdited ignore itemChanged signals raised while the row is being built.
void CAutoFillExceptionsDialog::AppendRow(const AutoFillException& exception) {
  filling_ = true;
  const int row = list_->rowCount();
  list_->insertRow(row);
  list_->setItem(row, kReferenceColumn, new QTableWidgetItem(FromForm(exception.reference)));
  list_->setItem(row, kDataColumn, new QTableWidgetItem(FromForm(exception.data)));
  filling_ = false;
}

// A new row starts empty with its reference cell open for typing; if both cells stay empty, it is
// dropped on OK.
void CAutoFillExceptionsDialog::AddRow() {
  edited_.push_back({});
  AppendRow(edited_.back());
  const int row = list_->rowCount() - 1;
  list_->setCurrentCell(row, kReferenceColumn);
  list_->editItem(list_->item(row, kReferenceColumn));
}

// Removes the same index from edited_ and from the table to keep them aligned; nothing happens
// when no row is current.
void CAutoFillExceptionsDialog::DeleteRow() {
  const int row = list_->currentRow();
  if (row < 0 || static_cast<size_t>(row) >= edited_.size()) return;
  edited_.erase(edited_.begin() + row);
  list_->removeRow(row);
}

// Routes the cell's text to the matching exception: the reference column sets the reference, and
// any other column sets the data.
void CAutoFillExceptionsDialog::ItemEdited(QTableWidgetItem* item) {
  if (filling_ || !item) return;
  const int row = item->row();
  if (row < 0 || static_cast<size_t>(row) >= edited_.size()) return;
  std::string& stored = item->column() == kReferenceColumn ? edited_[row].reference : edited_[row].data;
  stored = ToForm(item->text());
}

// Drops exceptions whose reference and data are both empty, such as an added row never typed in; a
// row with only data is kept. Cancel leaves the caller's list untouched.
void CAutoFillExceptionsDialog::accept() {
  std::vector<AutoFillException> kept;
  for (const AutoFillException& exception : edited_)
    if (!exception.reference.empty() || !exception.data.empty()) kept.push_back(exception);
  exceptions_ = std::move(kept);
  CTamDialog::accept();
}

}  // namespace quadrata
