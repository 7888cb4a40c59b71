/*
 * Runs a property sheet for the boxes selected in a CPDFView. The sheet clones every selected box
 * into copies_. Four pages (General, Font, Validation and Traits) work on those shared clones in
 * their OnApply, and OnFinish swaps the clones into the view's selection only when something
 * changed. With several boxes, Common finds the value they share. A control shows blank,
 * unselected or partially checked when the values differ, and it is written back only when the
 * user set it, so differences the user left alone survive. Choosing a kind on the General page
 * makes the sheet enable the other three pages only for text.
 */
#include "dialogs/field_prop_sheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "model/prompter.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

// The longest name the form's reader takes, and the longest pattern or message the page reads.
constexpr int kNameLength = 255;
// Used for both the pattern and the message; OnApply also cuts both to this length.
constexpr int kPatternLength = 2048;

// The value every copy shares, or nothing when they differ (or none has it).
template <typename T, typename Get>
std::optional<T> Common(const BoxCopies& copies, Get get) {
  // Copies for which get yields nothing are skipped. Values 2, none, 2 give 2; values 2 and 3 give
  // nothing; and if no copy has a value, the result is nothing. The first flag marks where the
  // comparison starts.
  std::optional<T> common;
  bool first = true;
  for (const auto& copy : copies) {
    const std::optional<T> value = get(*copy);
    if (!value) continue;
    if (first) {
      common = value;
      first = false;
    } else if (common != value) {
      return std::nullopt;
    }
  }
  return common;
}

// Reads one bool member of Text through the member pointer; boxes that are not text are skipped.
std::optional<bool> CommonFlag(const BoxCopies& copies, bool Text::*member) {
  return Common<bool>(copies, [member](const Field& box) -> std::optional<bool> {
    if (const Text* text = AsText(&box)) return text->*member;
    return std::nullopt;
  });
}

void ShowState(QCheckBox* box, std::optional<bool> value) {
  // The box is tristate only when the values are mixed. OnApply code treats a box left partially
  // checked as "keep each box's own value".
  box->setTristate(!value.has_value());
  box->setCheckState(!value ? Qt::PartiallyChecked : *value ? Qt::Checked : Qt::Unchecked);
}

QString Latin1(const std::string& text) {
  // The string's size is passed instead of relying on a terminating zero, so embedded zero bytes
  // are kept.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
// Characters outside Latin-1 become '?'.
std::string Bytes(const QString& text) { return text.toLatin1().toStdString(); }

QComboBox* Choices(QWidget* parent, const QStringList& items, std::optional<int> current, const char* name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->addItems(items);
  // A missing or out-of-range index leaves the combo on -1, with no item shown. The pages' OnApply
  // reads -1 as "leave each box's value".
  combo->setCurrentIndex(current && *current >= 0 && *current < items.size() ? *current : -1);
  return combo;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Advanced settings.

CAdvancedSettingsDialog::CAdvancedSettingsDialog(int eccLevel, Qt::CheckState quietZone, bool qrCode,
                                                 QWidget* parent)
    : CTamDialog(parent),
      levels_(new QButtonGroup(this)),
      quietZone_(new QCheckBox(tr("&Quiet zone"), this)) {
  setWindowTitle(tr("Advanced Settings"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(tr("QR code error correction"), this);
  auto* levels = new QVBoxLayout(group);
  const char* names[] = {"&Low (7%)", "&Medium (15%)", "Q&uartile (25%)", "&High (30%)"};
  levels_->setExclusive(true);
  // Button ids 0 to 3 are the stored error-correction levels. An eccLevel of -1 checks no button,
  // and then checkedId returns -1.
  for (int level = 0; level < 4; ++level) {
    auto* button = new QRadioButton(tr(names[level]), group);
    levels_->addButton(button, level);
    levels->addWidget(button);
    button->setChecked(level == eccLevel);
  }
  layout->addWidget(group);
  // The box is tristate only when it opens partially checked, that is, when the QR boxes differ.
  quietZone_->setTristate(quietZone == Qt::PartiallyChecked);
  quietZone_->setCheckState(quietZone);
  layout->addWidget(quietZone_);
  // When the chosen kind is not QR code, the controls are greyed, and OK still returns the values
  // they were opened with.
  group->setEnabled(qrCode);
  quietZone_->setEnabled(qrCode);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CAdvancedSettingsDialog::EccLevel() const { return levels_->checkedId(); }
Qt::CheckState CAdvancedSettingsDialog::QuietZone() const { return quietZone_->checkState(); }

// ---------------------------------------------------------------------------------------------------
// General page.

CFieldPropsDialog::CFieldPropsDialog(CFieldPropSheet& sheet, BoxCopies& copies, const CPDFView& view)
    : CTamPropPage(tr("General")), sheet_(sheet), copies_(copies), view_(view) {
  auto* form = new QFormLayout(this);
  auto changed = [this] { SetModified(); };
  // Name and Value exist only for a single box. With several boxes they are never created, and
  // OnApply checks for them before use.
  const bool one = copies_.size() == 1;
  if (one) {
    name_ = new QLineEdit(Latin1(copies_.front()->ref), this);
    name_->setObjectName(QStringLiteral("boxName"));
    name_->setMaxLength(kNameLength);
    name_->setMinimumWidth(260);
    form->addRow(tr("&Name:"), name_);
    connect(name_, &QLineEdit::textEdited, this, changed);
  }
  // Gives the kind choice all boxes share, or -1 (blank) when they differ.
  kind_ = Choices(
      this, {tr("Text"), tr("Code 39"), tr("PDF417"), tr("Interleaved 2 of 5"), tr("QR code")},
      Common<int>(copies_, [](const Field& box) -> std::optional<int> { return KindChoiceOf(box); }), "kind");
  form->addRow(tr("&Kind:"), kind_);
  // activated fires only on a user choice; KindChosen then enables or greys the other pages.
  connect(kind_, &QComboBox::activated, this, [this](int choice) {
    SetModified();
    sheet_.KindChosen(choice);
  });

  // Gives a Text integer field shared by all text copies; the combos and the link box below use
  // it.
  auto textValue = [this](int32_t Text::*member) {
    return Common<int>(copies_, [member](const Field& box) -> std::optional<int> {
      if (const Text* text = AsText(&box)) return text->*member;
      return std::nullopt;
    });
  };
  justification_ =
      Choices(this, {tr("Left"), tr("Right"), tr("Centre"), tr("Decimal"), tr("Decimal without point")},
              textValue(&Text::justification), "justification");
  fontCase_ = Choices(this, {tr("Upper"), tr("Lower"), tr("Mixed")}, textValue(&Text::fontCase), "fontCase");
  alignment_ =
      Choices(this, {tr("Bottom"), tr("Baseline")}, textValue(&Text::verticalAlignment), "alignment");
  link_ = new QSpinBox(this);
  link_->setRange(0, 9999);
  link_->setSpecialValueText(tr("None"));
  // Mixed links also show 0 ("None"). The link is written only once linkTouched_ is set.
  link_->setValue(textValue(&Text::link).value_or(0));
  form->addRow(tr("&Justification:"), justification_);
  form->addRow(tr("&Case:"), fontCase_);
  form->addRow(tr("&Alignment:"), alignment_);
  form->addRow(tr("&Link:"), link_);
  for (QComboBox* combo : {justification_, fontCase_, alignment_})
    connect(combo, &QComboBox::activated, this, changed);
  // This is connected after setValue, so the initial value does not count as a touch.
  connect(link_, &QSpinBox::valueChanged, this, [this] {
    linkTouched_ = true;
    SetModified();
  });

  if (one) {
    value_ = new QLineEdit(Latin1(copies_.front()->data), this);
    value_->setObjectName(QStringLiteral("value"));
    form->addRow(tr("&Value:"), value_);
    connect(value_, &QLineEdit::textEdited, this, changed);
  }
  const std::optional<int> rotation = Common<int>(copies_, [](const Field& box) -> std::optional<int> {
    if (const Barcode* barcode = AsBarcode(&box)) return barcode->rotate;
    return std::nullopt;
  });
  rotation_ =
      Choices(this, {QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")},
              rotation ? std::optional<int>(*rotation / 90) : std::nullopt, "rotation");
  form->addRow(tr("&Rotation:"), rotation_);
  connect(rotation_, &QComboBox::activated, this, changed);

  // The level is -1 when no copy is a QR code or the QR copies differ, and then no level button is
  // checked.
  eccLevel_ = Common<int>(copies_, [](const Field& box) -> std::optional<int> {
                const Barcode* barcode = AsBarcode(&box);
                if (!barcode || barcode->barcodeType != kQrCode) return std::nullopt;
                return barcode->eccLevel;
              }).value_or(-1);
  const std::optional<bool> quiet = Common<bool>(copies_, [](const Field& box) -> std::optional<bool> {
    const Barcode* barcode = AsBarcode(&box);
    if (!barcode || barcode->barcodeType != kQrCode) return std::nullopt;
    return barcode->quietZone == 1;
  });
  // Mixed quiet zones, or no QR copies at all, open the advanced dialog partially checked.
  quietZone_ = !quiet ? Qt::PartiallyChecked : *quiet ? Qt::Checked : Qt::Unchecked;
  auto* advanced = new QPushButton(tr("Ad&vanced..."), this);
  form->addRow(QString(), advanced);
  connect(advanced, &QPushButton::clicked, this, &CFieldPropsDialog::ShowAdvanced);

  // What does not apply to the kind shown stays greyed.
  auto follow = [this] {
    const bool text = kind_->currentIndex() == kChoiceText;
    for (QWidget* w : std::initializer_list<QWidget*>{justification_, fontCase_, alignment_, link_})
      w->setEnabled(text);
    // Rotation is enabled only for choices after text.
    rotation_->setEnabled(kind_->currentIndex() > kChoiceText);
  };
  connect(kind_, &QComboBox::currentIndexChanged, this, follow);
  follow();
}

int CFieldPropsDialog::KindChoice() const { return kind_->currentIndex(); }

void CFieldPropsDialog::ShowAdvanced() {
  CAdvancedSettingsDialog dialog(eccLevel_, quietZone_, kind_->currentIndex() == kChoiceQrCode, this);
  if (dialog.DoModal() != QDialog::Accepted) return;
  eccLevel_ = dialog.EccLevel();
  // A partially checked answer keeps the stored state. qrChanged_ makes OnApply write the level
  // and the quiet zone to every QR copy.
  if (dialog.QuietZone() != Qt::PartiallyChecked) quietZone_ = dialog.QuietZone();
  qrChanged_ = true;
  SetModified();
}

bool CFieldPropsDialog::OnApply() {
  // The name checks run before any copy is touched, so a refused apply leaves the clones
  // unchanged.
  if (!IsModified()) return true;
  if (name_) {
    const std::string name = Bytes(name_->text().trimmed());
    if (name.empty()) {
      CurrentPrompter().Show("A box must have a name.", "Error");
      return false;
    }
    const Field* holder = view_.Document().FindBox(name);
    // A name is taken only when FindBox finds a box other than the first selected one. Since the
    // name field exists only for a single selection, keeping the box's own name passes.
    if (holder && !view_.Selection().empty() && holder != view_.Selection().front()) {
      CurrentPrompter().Show("Another box is already named " + name + ".", "Error");
      return false;
    }
    copies_.front()->ref = name;
    if (value_) copies_.front()->data = Bytes(value_->text());
  }
  bool traitsChanged = false;
  for (auto& copy : copies_) {
    // WithKind replaces the clone. The casts below use the new copy, so the text and barcode
    // settings land on the new kind.
    if (kind_->currentIndex() >= 0 && KindChoiceOf(*copy) != kind_->currentIndex())
      copy = WithKind(*copy, kind_->currentIndex());
    if (Text* text = AsText(copy.get())) {
      const int justification = justification_->currentIndex();
      if (justification >= 0 && justification != text->justification) {
        text->justification = justification;
        // Each copy is settled only when its justification actually changes. Any change sets
        // traitsChanged, and the warning is shown once after the loop.
        traitsChanged |= SettleNumberTraits(*text);
      }
      if (fontCase_->currentIndex() >= 0) text->fontCase = fontCase_->currentIndex();
      if (alignment_->currentIndex() >= 0) text->verticalAlignment = alignment_->currentIndex();
      if (linkTouched_) text->link = link_->value();
    }
    if (Barcode* barcode = AsBarcode(copy.get())) {
      if (rotation_->currentIndex() >= 0)
        barcode->rotate = static_cast<uint16_t>(rotation_->currentIndex() * 90);
      if (barcode->barcodeType == kQrCode && qrChanged_) {
        // Levels outside 0 to 3, such as the -1 of "none checked", leave the copy's level as it
        // was.
        if (eccLevel_ >= 0 && eccLevel_ <= 3) barcode->eccLevel = static_cast<int16_t>(eccLevel_);
        barcode->quietZone = quietZone_ == Qt::Checked ? 1 : 0;
      }
    }
  }
  if (traitsChanged) CurrentPrompter().Show("Field Traits were changed.", "Warning");
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Font page.

CChooseFontDialog::CChooseFontDialog(BoxCopies& copies, const MergedFont& merged)
    : CTamPropPage(tr("Font")),
      copies_(copies),
      shown_(merged),
      face_(new QFontComboBox(this)),
      style_(new QComboBox(this)),
      size_(new QComboBox(this)),
      locked_(new QCheckBox(tr("Font &locked"), this)) {
  auto* form = new QFormLayout(this);
  face_->setObjectName(QStringLiteral("face"));
  style_->setObjectName(QStringLiteral("style"));
  size_->setObjectName(QStringLiteral("size"));
  face_->setEditable(true);
  // Mixed faces leave the edit text empty.
  if (merged.face)
    face_->setCurrentText(Latin1(*merged.face));
  else
    face_->setEditText(QString());
  style_->addItems({tr("Regular"), tr("Bold"), tr("Italic"), tr("Bold Italic")});
  // Bit 0 of the index is bold and bit 1 is italic, so bold italic is 3 and italic alone is 2.
  // Both must be known; otherwise the index is -1.
  style_->setCurrentIndex(merged.bold && merged.italic ? (*merged.bold ? 1 : 0) + (*merged.italic ? 2 : 0)
                                                       : -1);
  size_->setEditable(true);
  for (int size : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72})
    size_->addItem(QString::number(size));
  // Typed sizes are held to 1 to 1638.
  size_->setValidator(new QIntValidator(1, 1638, size_));
  size_->setEditText(merged.size ? QString::number(*merged.size) : QString());
  ShowState(locked_, merged.fontLocked);
  form->addRow(tr("&Font:"), face_);
  form->addRow(tr("Font st&yle:"), style_);
  form->addRow(tr("&Size:"), size_);
  form->addRow(locked_);
  // These opening texts let OnApply write only the parts the user changed. Editing only the size
  // leaves each box's own face and style.
  faceAtOpening_ = face_->currentText();
  styleAtOpening_ = style_->currentText();
  sizeAtOpening_ = size_->currentText();
  lockAtOpening_ = locked_->checkState();
  auto changed = [this] { SetModified(); };
  connect(face_, &QFontComboBox::currentTextChanged, this, changed);
  connect(style_, &QComboBox::activated, this, changed);
  connect(size_, &QComboBox::currentTextChanged, this, changed);
  connect(locked_, &QCheckBox::clicked, this, changed);
}

bool CChooseFontDialog::OnApply() {
  // Only what differs from what the page showed is written, part by part.
  FontChoice choice;
  // An empty face, as shown for mixed faces, is never written.
  if (face_->currentText() != faceAtOpening_ && !face_->currentText().isEmpty())
    choice.face = Bytes(face_->currentText());
  if (style_->currentText() != styleAtOpening_ && style_->currentIndex() >= 0) {
    // Decodes the same bits the constructor encoded.
    choice.bold = style_->currentIndex() & 1;
    choice.italic = (style_->currentIndex() & 2) != 0;
  }
  bool sizeOk = false;
  const int size = size_->currentText().toInt(&sizeOk);
  // The size is written only when it parses, is positive and differs from the opening text.
  if (size_->currentText() != sizeAtOpening_ && sizeOk && size > 0) choice.size = size;
  if (locked_->checkState() != lockAtOpening_ && locked_->checkState() != Qt::PartiallyChecked)
    choice.fontLocked = locked_->isChecked();
  // ApplyFontChoice receives only the parts set above; the rest stay unset.
  ApplyFontChoice(copies_, choice);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Validation page.

CCustomValidationDialog::CCustomValidationDialog(BoxCopies& copies, std::vector<ValidationChoice> list)
    : CTamPropPage(tr("Validation")),
      copies_(copies),
      list_(std::move(list)),
      rules_(new QTreeWidget(this)),
      name_(new QLineEdit(this)),
      pattern_(new QLineEdit(this)),
      description_(new QLineEdit(this)),
      first_(new QSpinBox(this)),
      second_(new QSpinBox(this)),
      required_(new QCheckBox(tr("&Required"), this)) {
  auto* layout = new QVBoxLayout(this);
  rules_->setObjectName(QStringLiteral("rules"));
  rules_->setHeaderLabels({tr("Reference"), tr("Description")});
  rules_->setRootIsDecorated(false);
  rules_->header()->setStretchLastSection(true);
  // Rows follow list_'s order, so a row's index is its index in list_ when Choose runs.
  for (const ValidationChoice& rule : list_)
    new QTreeWidgetItem(rules_, {Latin1(rule.ref), Latin1(rule.description)});
  layout->addWidget(rules_);
  auto* form = new QFormLayout;
  pattern_->setObjectName(QStringLiteral("pattern"));
  description_->setObjectName(QStringLiteral("description"));
  pattern_->setMaxLength(kPatternLength);
  description_->setMaxLength(kPatternLength);
  name_->setReadOnly(true);
  form->addRow(tr("Name:"), name_);
  form->addRow(tr("&Pattern:"), pattern_);
  form->addRow(tr("&Message:"), description_);
  auto* numbers = new QHBoxLayout;
  for (QSpinBox* number : {first_, second_}) {
    number->setRange(0, 99999);
    numbers->addWidget(number);
  }
  form->addRow(tr("Num&bers:"), numbers);
  form->addRow(required_);
  layout->addLayout(form);

  // Mixed patterns and messages show as empty text.
  const std::optional<std::string> regex =
      Common<std::string>(copies_, [](const Field& box) -> std::optional<std::string> {
        if (const Text* text = AsText(&box)) return text->regex;
        return std::nullopt;
      });
  const std::optional<std::string> message =
      Common<std::string>(copies_, [](const Field& box) -> std::optional<std::string> {
        if (const Text* text = AsText(&box)) return text->description;
        return std::nullopt;
      });
  pattern_->setText(Latin1(regex.value_or("")));
  description_->setText(Latin1(message.value_or("")));
  ShowState(required_, CommonFlag(copies_, &Text::required));
  // Sets the opening state, because the textChanged connection is made only after setText.
  UpdateNumbers();

  auto changed = [this] { SetModified(); };
  connect(rules_, &QTreeWidget::currentItemChanged, this,
          [this] { Choose(rules_->indexOfTopLevelItem(rules_->currentItem())); });
  connect(pattern_, &QLineEdit::textEdited, this, changed);
  // textChanged, unlike textEdited, also fires for Choose's setText, so picking a rule updates the
  // number boxes too.
  connect(pattern_, &QLineEdit::textChanged, this, &CCustomValidationDialog::UpdateNumbers);
  connect(description_, &QLineEdit::textEdited, this, changed);
  connect(first_, &QSpinBox::valueChanged, this, changed);
  connect(second_, &QSpinBox::valueChanged, this, changed);
  connect(required_, &QCheckBox::clicked, this, changed);
}

void CCustomValidationDialog::Choose(int index) {
  if (index < 0 || index >= static_cast<int>(list_.size())) return;
  const ValidationChoice& rule = list_[static_cast<size_t>(index)];
  // The read-only name field shows the rule's description. The rule's pattern and message fill the
  // editable fields, and the page is marked modified so they are applied.
  name_->setText(Latin1(rule.description));
  pattern_->setText(Latin1(rule.regex));
  description_->setText(Latin1(rule.message));
  SetModified();
}

void CCustomValidationDialog::UpdateNumbers() {
  // The numbers apply only when the pattern holds "%d".
  const bool numbered = pattern_->text().contains(QStringLiteral("%d"));
  first_->setEnabled(numbered);
  second_->setEnabled(numbered);
}

bool CCustomValidationDialog::OnApply() {
  if (!IsModified()) return true;
  // Both texts are cut to kPatternLength; shorter texts are kept whole.
  std::string pattern = Bytes(pattern_->text()).substr(0, kPatternLength);
  std::string message = Bytes(description_->text()).substr(0, kPatternLength);
  // The same two numbers fill the message as well, but only when the pattern holds "%d".
  if (pattern.find("%d") != std::string::npos) {
    pattern = FillNumbers(pattern, first_->value(), second_->value());
    message = FillNumbers(message, first_->value(), second_->value());
  }
  // Once the page is modified, every text copy takes the shown pattern and message, including the
  // empty text shown for mixed values. A partially checked Required box leaves each copy's flag as
  // it was.
  for (auto& copy : copies_) {
    Text* text = AsText(copy.get());
    if (!text) continue;
    if (required_->checkState() != Qt::PartiallyChecked) text->required = required_->isChecked();
    text->regex = pattern;
    text->description = message;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Traits page.

CFieldTraitsDialog::CFieldTraitsDialog(BoxCopies& copies) : CTamPropPage(tr("Traits")), copies_(copies) {
  auto* layout = new QVBoxLayout(this);
  // Each row ties a Text flag member to its check box label and object name.
  const struct {
    bool Text::*member;
    const char* label;
    const char* name;
  } rows[] = {
      {&Text::visible, "&Visible", "visible"},
      {&Text::editable, "&Editable", "editable"},
      {&Text::multiline, "&Multi-line", "multiline"},
      {&Text::checkbox, "&Check box", "checkbox"},
      {&Text::insertCommas, "&Insert commas", "insertCommas"},
      {&Text::commasLocked, "Co&mmas locked", "commasLocked"},
      {&Text::negativesInParenthesis, "&Negatives in parentheses", "negatives"},
      {&Text::negativesLocked, "Negatives loc&ked", "negativesLocked"},
  };
  for (const auto& row : rows) {
    auto* box = new QCheckBox(tr(row.label), this);
    box->setObjectName(QString::fromLatin1(row.name));
    ShowState(box, CommonFlag(copies_, row.member));
    layout->addWidget(box);
    // The index is taken before push_back, so it matches the entry added below. Capturing an index
    // instead of a pointer stays valid when traits_ grows.
    const size_t index = traits_.size();
    connect(box, &QCheckBox::clicked, this, [this, index] {
      traits_[index].touched = true;
      SetModified();
    });
    traits_.push_back({row.member, box});
  }
  layout->addStretch();
}

bool CFieldTraitsDialog::OnApply() {
  if (!IsModified()) return true;
  for (auto& copy : copies_) {
    Text* text = AsText(copy.get());
    if (!text) continue;
    // Only traits the user clicked are written, and a box left partially checked keeps each copy's
    // own value.
    for (const Trait& trait : traits_)
      if (trait.touched && trait.box->checkState() != Qt::PartiallyChecked)
        text->*trait.member = trait.box->isChecked();
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------
// The sheet.

CFieldPropSheet::CFieldPropSheet(CPDFView& view, std::vector<ValidationChoice> validations, QWidget* parent)
    : CTamPropSheet(view.Selection().size() == 1 ? tr("Properties") : tr("Multiple Properties"), parent),
      view_(view) {
  // Pages edit these clones, not the document's boxes. Nothing reaches the view until OnFinish.
  for (const Field* box : view.Selection()) copies_.push_back(box->Clone());
  auto* general = new CFieldPropsDialog(*this, copies_, view);
  AddPage(kFieldProps, general);
  // The merged font is taken from the clones before any page changes them.
  AddPage(kChooseFont, new CChooseFontDialog(copies_, MergeFonts(copies_)));
  AddPage(kValidation, new CCustomValidationDialog(copies_, std::move(validations)));
  AddPage(kFieldTraits, new CFieldTraitsDialog(copies_));
  // Sets the pages' enabled state for the kind shown when the sheet opens.
  KindChosen(general->KindChoice());
  setWindowFlag(Qt::WindowStaysOnTopHint);
}

void CFieldPropSheet::KindChosen(int choice) {
  const bool text = choice == kChoiceText;
  for (int key : {kChooseFont, kValidation, kFieldTraits}) SetPageActive(key, text);
}

bool CFieldPropSheet::SelectionCanBeEdited(const CPDFView& view) {
  const auto& selection = view.Selection();
  // An empty selection is refused without a message.
  if (selection.empty()) return false;
  const uint32_t kind = selection.front()->kind;
  // Boxes of one kind pass. Any mix, such as a text box with a barcode, shows the error and
  // returns false.
  if (std::all_of(selection.begin(), selection.end(), [&](const Field* box) { return box->kind == kind; }))
    return true;
  CurrentPrompter().Show("You must select fields of the same type.", "Error");
  return false;
}

void CFieldPropSheet::OnFinish(bool changed) {
  // The clones move into the view only when something changed; copies_ is cleared either way.
  if (changed) view_.ReplaceSelectionWith(std::move(copies_));
  copies_.clear();
}

}  // namespace quadrata
