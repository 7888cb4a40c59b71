/*
 * Builds the seven-page Options sheet. Each page fills its controls the first time it is shown,
 * from the settings store or, for the font page, from the view, and writes them back when the
 * sheet is applied. COptionsPage holds the shared load-once and apply logic. It routes every
 * control signal through Edited, which marks the page modified except while Load runs. The free
 * helpers convert values between the controls and their stored forms: colours packed as
 * 0x00BBGGRR, the pen width as text, and the calculation editor path, which is checked before it
 * is accepted. COptionsPropSheet adds the pages in PageKey order, tells them the sheet is opening,
 * and repaints the view when anything changed.
 */
#include "app/options_sheet.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/app_settings.h"
#include "framework/tam_dc.h"
#include "model/box_naming.h"
#include "model/prompter.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

// The pen width range is shared by the clamp in PenWidthFromText and by the spinner's range, so a
// stored width read back always fits the spinner.
constexpr double kPenWidthMin = 0.1;
constexpr double kPenWidthMax = 1.0;

// Latin-1 maps each byte to one character and back; characters above 0xFF cannot be kept by Bytes.
QString Latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
std::string Bytes(const QString& text) { return text.toLatin1().toStdString(); }

// Where the settings live, for the message when they cannot be written.
std::string SettingsFileName() {
  // An INI store in user scope is opened with the organisation and application names only to ask
  // for its file name; nothing is read or written through it.
  QSettings store(QSettings::IniFormat, QSettings::UserScope, Latin1(std::string(AppSettings::kOrganization)),
                  Latin1(std::string(AppSettings::kApplication)));
  // encodeName turns the path into the local 8-bit file encoding, the same form the other paths in
  // this file use.
  return QFile::encodeName(store.fileName()).toStdString();
}

// Executables carry no version data on this platform, so every one reads as the empty version.
std::string ExecutableVersionText(const std::string& /*path*/) { return {}; }

// Registers the button under `id`, so checkedId and CheckId deal directly in stored values. Adding
// it to the layout reparents it to the layout's widget.
QRadioButton* AddRadio(QButtonGroup* group, QLayout* layout, const QString& text, int id, const char* name) {
  auto* button = new QRadioButton(text);
  button->setObjectName(QString::fromLatin1(name));
  group->addButton(button, id);
  layout->addWidget(button);
  return button;
}

// Checks the button of `id`, or of `fallback` when the stored value is none of the group's.
void CheckId(QButtonGroup* group, uint32_t id, int fallback) {
  // Stored values are unsigned while button ids are int, so anything above INT_MAX goes straight
  // to the fallback. For the grid units, a stored 1002 checks Inches, while 5 or 0xFFFFFFFF checks
  // the fallback 1001.
  QAbstractButton* button = id <= 0x7FFFFFFF ? group->button(static_cast<int>(id)) : nullptr;
  if (!button) button = group->button(fallback);
  // If even the fallback has no button, nothing is checked and checkedId stays -1.
  if (button) button->setChecked(true);
}

// The spinner is parented to the page and named so it can be found by object name.
QSpinBox* Spinner(QWidget* parent, int minimum, int maximum, const char* name) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(minimum, maximum);
  spin->setObjectName(QString::fromLatin1(name));
  return spin;
}

QCheckBox* CheckBox(QWidget* parent, const QString& text, const char* name) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

}  // namespace

// Red goes into bits 0–7, green into 8–15 and blue into 16–23. For example, (255, 128, 0) gives
// 0x000080FF. toRgb comes first so a colour held in another spec, such as HSV, still yields its
// RGB channels.
uint32_t ColorRefFromColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return static_cast<uint32_t>(rgb.red()) | static_cast<uint32_t>(rgb.green()) << 8 |
         static_cast<uint32_t>(rgb.blue()) << 16;
}

// Blanks and tabs are skipped first because from_chars accepts no leading whitespace.
double PenWidthFromText(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  double width = 0;
  // from_chars, unlike strtod, ignores the locale Qt sets at start, so "0.5" never reads as 0.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), width);
  // Text from_chars cannot read, including a leading '+', falls to the minimum. So does "inf" or
  // "nan", which it reads but isfinite rejects.
  if (result.ec != std::errc() || !std::isfinite(width)) return kPenWidthMin;
  // Rounding goes to one decimal. "0.46" becomes 4.6, then 5, then 0.5. "0.04" becomes 0.4, then
  // 0, then 0, and the clamp lifts it to 0.1. "2.3" passes rounding as 2.3 and is clamped to 1.0.
  width = std::round(width * 10) / 10;
  return width < kPenWidthMin ? kPenWidthMin : width > kPenWidthMax ? kPenWidthMax : width;
}

// The checks run in order: length, then runnable file, then version, and the first refusal is
// returned. With no setting definition found, the length check is skipped.
CalcEditorCheck CheckCalcEditor(const std::string& path, const std::string& requiredVersion) {
  const SettingDefinition* setting = FindSetting(setting::kCalcEditorPath);
  // A path of bufferSize characters or more is refused, which is why the message quotes bufferSize
  // - 1 as the limit.
  if (setting && path.size() >= setting->bufferSize) {
    // The setting would read back as empty, losing the editor without a word.
    return {false,
            "The path of the calculation editor is too long (at most " +
                std::to_string(setting->bufferSize - 1) + " characters):\n" + path,
            "Error"};
  }
  // The path is decoded from the local 8-bit file encoding, matching the encodeName that Browse
  // applies to the picked file.
  const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(path)));
  // An empty path is refused here as well, and its message then starts with the newline.
  if (path.empty() || !file.isFile() || !file.isExecutable())
    return {false, path + "\nis not a program that can be run.", "Error"};
  // ExecutableVersionText always yields empty text, so this passes exactly when requiredVersion is
  // empty.
  if (ExecutableVersionText(path) != requiredVersion) {
    return {false,
            "Invalid version for Scite Editor.\n\nThe calculation editor must have version " +
                requiredVersion +
                " ([SCITE] Version in config.ini), but programs on this system carry no version to check. "
                "To use this editor, leave [SCITE] Version empty.",
            "Wrong Version"};
  }
  // Acceptance carries no message or caption.
  return {true, {}, {}};
}

// ---------------------------------------------------------------------------------------------------
// The page base.

COptionsPage::COptionsPage(const QString& title, QWidget* parent) : CTamPropPage(title, parent) {}

// Activations before SheetOpening load nothing, so the tab changes made while the sheet adds its
// pages leave every page unloaded.
void COptionsPage::OnSetActive() {
  // Loaded once: showing the page again must not undo the edits made on it.
  if (loaded_ || !sheetOpen_) return;
  // Load's setValue and setCurrentText calls emit signals that reach Edited. The loading_ flag
  // keeps those from marking the page modified.
  loading_ = true;
  Load();
  loading_ = false;
  loaded_ = true;
}

// A page that was never loaded reports success without writing, so settings it never showed stay
// as stored.
bool COptionsPage::OnApply() {
  if (!loaded_ || Save()) return true;
  // The sheet stays open on this page, so that the user learns the options were not kept.
  CurrentPrompter().Show(
      "The options could not be saved: the settings file\n" + SettingsFileName() + "\ncould not be written.",
      "Options");
  // Returning false keeps the sheet open on this page.
  return false;
}

// SetModified is the base page's change flag, which the sheet uses to know there is something to
// apply.
void COptionsPage::Edited() {
  if (!loading_) SetModified();
}

// The connection is to clicked, which fires only on user action and never on setChecked, so Load's
// setChecked calls do not reach Edited.
void COptionsPage::WatchButton(QAbstractButton* button) {
  connect(button, &QAbstractButton::clicked, this, &COptionsPage::Edited);
}

// ---------------------------------------------------------------------------------------------------
// General.

CGeneralOptionsDialog::CGeneralOptionsDialog(QWidget* parent)
    : COptionsPage(tr("General"), parent),
      notifyAutoSave_(CheckBox(this, tr("&Notify when the form is saved automatically"), "notifyAutoSave")) {
  // The page is a single check box stretched to the top.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(notifyAutoSave_);
  layout->addStretch();
  WatchButton(notifyAutoSave_);
}

void CGeneralOptionsDialog::Load() {
  // Any nonzero stored value shows as checked; Save writes back only 1 or 0.
  notifyAutoSave_->setChecked(AppSettings().ReadDword(setting::kNotifyAutoSave) != 0);
}

bool CGeneralOptionsDialog::Save() {
  return AppSettings().WriteDword(setting::kNotifyAutoSave, notifyAutoSave_->isChecked() ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------------
// Grid.

CGridOptionsDialog::CGridOptionsDialog(QWidget* parent)
    : COptionsPage(tr("Grid"), parent),
      units_(new QButtonGroup(this)),
      characters_(Spinner(this, 1, 99, "gridCharacters")),
      lines_(Spinner(this, 1, 99, "gridLines")),
      offset_(Spinner(this, -6, 6, "gridOffset")) {
  // The units group sits above a form of the three grid spinners.
  auto* layout = new QVBoxLayout(this);
  auto* unitsBox = new QGroupBox(tr("Units"), this);
  auto* unitsLayout = new QVBoxLayout(unitsBox);
  // The ids 1001 to 1003 are the stored Units values, and Save writes checkedId as it is.
  AddRadio(units_, unitsLayout, tr("&Points"), 1001, "unitsPoints");
  AddRadio(units_, unitsLayout, tr("&Inches"), 1002, "unitsInches");
  AddRadio(units_, unitsLayout, tr("Character &grid"), 1003, "unitsGrid");
  layout->addWidget(unitsBox);
  auto* form = new QFormLayout;
  form->addRow(tr("&Characters per inch:"), characters_);
  form->addRow(tr("&Lines per inch:"), lines_);
  form->addRow(tr("&Offset:"), offset_);
  layout->addLayout(form);
  layout->addStretch();
  // A unit click enables or disables the spinners before recording the edit.
  connect(units_, &QButtonGroup::idClicked, this, [this] {
    EnableGridFields();
    Edited();
  });
  // valueChanged also fires on Load's setValue; loading_ keeps that from counting as an edit.
  for (QSpinBox* spin : {characters_, lines_, offset_})
    connect(spin, &QSpinBox::valueChanged, this, &CGridOptionsDialog::Edited);
  // No unit is checked yet, so checkedId is -1 and the spinners start disabled until Load picks a
  // unit.
  EnableGridFields();
}

void CGridOptionsDialog::EnableGridFields() {
  // Only the character grid, id 1003, makes the spinners editable.
  const bool grid = units_->checkedId() == 1003;
  for (QSpinBox* spin : {characters_, lines_, offset_}) spin->setEnabled(grid);
}

void CGridOptionsDialog::Load() {
  AppSettings settings;
  // A missing or unknown unit falls back to points.
  CheckId(units_, settings.ReadDword(setting::kUnits), 1001);
  // Clamping to 99 before the int cast keeps a large unsigned value from turning negative; the
  // spinner itself lifts 0 to its minimum of 1.
  characters_->setValue(
      static_cast<int>(std::min<uint32_t>(settings.ReadDword(setting::kGridCharacters), 99)));
  lines_->setValue(static_cast<int>(std::min<uint32_t>(settings.ReadDword(setting::kGridLines), 99)));
  // The spinner clamps an out-of-range signed offset to -6..6.
  offset_->setValue(settings.ReadSignedDword(setting::kGridOffset));
  // This call is needed because setChecked in CheckId emits no idClicked, so the click handler
  // never runs during Load.
  EnableGridFields();
}

bool CGridOptionsDialog::Save() {
  AppSettings settings;
  // The chain of && stops at the first failed write and skips the rest. checkedId is a real unit
  // here because Load always checks a button before Save can run.
  return settings.WriteDword(setting::kUnits, static_cast<uint32_t>(units_->checkedId())) &&
         settings.WriteDword(setting::kGridCharacters, static_cast<uint32_t>(characters_->value())) &&
         settings.WriteDword(setting::kGridLines, static_cast<uint32_t>(lines_->value())) &&
         settings.WriteSignedDword(setting::kGridOffset, offset_->value());
}

// ---------------------------------------------------------------------------------------------------
// Calculations.

CCalcOptionsDialog::CCalcOptionsDialog(const AppConfig& config, QWidget* parent)
    : COptionsPage(tr("Calculations"), parent),
      requiredVersion_(config.sciteVersion),
      path_(new QLineEdit(this)),
      browse_(new QPushButton(tr("&Browse..."), this)),
      converter_(new QButtonGroup(this)) {
  // The page has a read-only path field with a Browse button, above the Ruby conversion choices.
  auto* layout = new QVBoxLayout(this);
  auto* editorBox = new QGroupBox(tr("Calculation editor"), this);
  auto* editorLayout = new QHBoxLayout(editorBox);
  // Only a program checked by CheckCalcEditor gets into the field, so it is not typed into.
  path_->setReadOnly(true);
  path_->setObjectName(QStringLiteral("calcEditorPath"));
  browse_->setObjectName(QStringLiteral("browse"));
  editorLayout->addWidget(path_, 1);
  editorLayout->addWidget(browse_);
  layout->addWidget(editorBox);
  auto* converterBox = new QGroupBox(tr("Ruby calculations"), this);
  auto* converterLayout = new QVBoxLayout(converterBox);
  // The ids 0, 2 and 4 are the stored Converter Setting values.
  AddRadio(converter_, converterLayout, tr("&Convert to JavaScript without asking"), 0, "convertAlways");
  AddRadio(converter_, converterLayout, tr("&Ask before converting"), 2, "convertAsk");
  AddRadio(converter_, converterLayout, tr("&Never convert"), 4, "convertNever");
  layout->addWidget(converterBox);
  layout->addStretch();
  // Browse is the only way the path field changes.
  connect(browse_, &QPushButton::clicked, this, &CCalcOptionsDialog::Browse);
  connect(converter_, &QButtonGroup::idClicked, this, &CCalcOptionsDialog::Edited);
}

// This is the default ProgramChooser: a modal open dialog for one existing file.
QString CCalcOptionsDialog::ChooseWithOpenDialog(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent, tr("Calculation Editor"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Programs here have no extension to filter by: every file matches the name filter, and the list
  // holds only those the user may run (a native dialog may ignore that, so the choice is checked).
  dialog.setNameFilter(tr("Executable File (*)"));
  // Directories stay listed so the user can move between folders, while files are limited to those
  // marked executable.
  dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  // A cancel or an empty selection returns empty text, which Browse treats as no choice.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void CCalcOptionsDialog::Browse() {
  // The dialog starts in the folder of the current editor, or in the dialog's default folder when
  // the field is empty.
  const QString folder = path_->text().isEmpty() ? QString() : QFileInfo(path_->text()).absolutePath();
  // chooseProgram_ is the open dialog unless SetProgramChooser replaced it.
  const QString picked = chooseProgram_(this, folder);
  if (picked.isEmpty()) return;
  // The pick is encoded to local bytes so CheckCalcEditor sees the same bytes that the settings
  // will store.
  const std::string chosen = QFile::encodeName(picked).toStdString();
  const CalcEditorCheck check = CheckCalcEditor(chosen, requiredVersion_);
  if (check.accepted) {
    // Decoding the checked bytes again makes the field show exactly what Save will encode.
    path_->setText(QFile::decodeName(QByteArray::fromStdString(chosen)));
  } else {
    // A refused pick also clears any editor set before. Because Edited still runs below, applying
    // then stores an empty path.
    CurrentPrompter().Show(check.message, check.caption);
    path_->clear();
  }
  Edited();
}

void CCalcOptionsDialog::Load() {
  AppSettings settings;
  path_->setText(QFile::decodeName(QByteArray::fromStdString(settings.ReadString(setting::kCalcEditorPath))));
  // Converting without asking, id 0, is the fallback for an unknown stored value.
  CheckId(converter_, settings.ReadDword(setting::kConverterSetting), 0);
}

bool CCalcOptionsDialog::Save() {
  AppSettings settings;
  // An empty field is written as an empty path.
  return settings.WriteString(setting::kCalcEditorPath, QFile::encodeName(path_->text()).toStdString()) &&
         settings.WriteDword(setting::kConverterSetting, static_cast<uint32_t>(converter_->checkedId()));
}

// ---------------------------------------------------------------------------------------------------
// Font.

CFontOptionsDialog::CFontOptionsDialog(CPDFView& view, QWidget* parent)
    : COptionsPage(tr("Font"), parent),
      view_(view),
      face_(new QFontComboBox(this)),
      style_(new QComboBox(this)),
      size_(new QComboBox(this)),
      locked_(CheckBox(this, tr("Font &locked"), "fontLocked")) {
  // All four font controls write into the view's new-box font, not into the settings.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("The font of new text boxes:"), this));
  auto* form = new QFormLayout;
  face_->setObjectName(QStringLiteral("face"));
  style_->setObjectName(QStringLiteral("style"));
  size_->setObjectName(QStringLiteral("size"));
  // A face the system lacks (the forms' usual "Courier New") must still show and stay.
  face_->setEditable(true);
  // The item order encodes the style as bits, 1 for bold and 2 for italic, so index 3 is Bold
  // Italic; Load and Save rely on this order.
  style_->addItems({tr("Regular"), tr("Bold"), tr("Italic"), tr("Bold Italic")});
  // Sizes can be typed as well as picked, but the validator admits only whole numbers from 1 to
  // 1638.
  size_->setEditable(true);
  for (int size : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72})
    size_->addItem(QString::number(size));
  size_->setValidator(new QIntValidator(1, 1638, size_));
  form->addRow(tr("&Font:"), face_);
  form->addRow(tr("Font st&yle:"), style_);
  form->addRow(tr("&Size:"), size_);
  form->addRow(locked_);
  layout->addLayout(form);
  layout->addStretch();
  // Load's own setCurrentText and setEditText calls also land here, but loading_ holds them back.
  connect(face_, &QComboBox::currentTextChanged, this, &CFontOptionsDialog::Edited);
  connect(style_, &QComboBox::currentIndexChanged, this, &CFontOptionsDialog::Edited);
  connect(size_, &QComboBox::currentTextChanged, this, &CFontOptionsDialog::Edited);
  WatchButton(locked_);
}

void CFontOptionsDialog::Load() {
  const NewBoxFont& font = view_.NewBoxFontSetting();
  face_->setCurrentText(Latin1(font.fontName));
  // A font that is bold and italic gives 1 + 2 = 3, which is Bold Italic.
  style_->setCurrentIndex((font.bold ? 1 : 0) + (font.italic ? 2 : 0));
  // shownSize_ remembers the loaded size so Save can fall back to it.
  shownSize_ = font.fontSize;
  // setEditText shows a size that is not in the list, such as 13, as it is.
  size_->setEditText(QString::number(font.fontSize));
  locked_->setChecked(font.fontLocked);
}

bool CFontOptionsDialog::Save() {
  // Starting from the view's current font keeps any fields this page does not show.
  NewBoxFont font = view_.NewBoxFontSetting();
  const QString face = face_->currentText().trimmed();
  // An empty face keeps the font name the view already had.
  if (!face.isEmpty()) font.fontName = Bytes(face);
  font.bold = (style_->currentIndex() & 1) != 0;
  font.italic = (style_->currentIndex() & 2) != 0;
  // A size left empty or unreadable keeps the one shown.
  bool ok = false;
  // toInt fails on empty or non-numeric text, and zero or a negative number is refused too. With
  // no Load yet, shownSize_ is 10.
  const int size = size_->currentText().toInt(&ok);
  font.fontSize = ok && size > 0 ? size : shownSize_;
  font.fontLocked = locked_->isChecked();
  // Save always succeeds because the view keeps the font and nothing is written to the settings
  // here.
  view_.SetNewBoxFont(font);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Printing.

CPrintOptionsDialog::CPrintOptionsDialog(QWidget* parent)
    : COptionsPage(tr("Print"), parent),
      printAsImage_(CheckBox(this, tr("Print pages as &images"), "printAsImage")),
      honorDropColor_(CheckBox(this, tr("&Honor the form's drop-out colour"), "honorDropColor")) {
  // Two independent flags, each stored as 1 or 0.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(printAsImage_);
  layout->addWidget(honorDropColor_);
  layout->addStretch();
  WatchButton(printAsImage_);
  WatchButton(honorDropColor_);
}

void CPrintOptionsDialog::Load() {
  AppSettings settings;
  // Any nonzero stored value counts as set.
  printAsImage_->setChecked(settings.ReadDword(setting::kPrintAsImage) != 0);
  honorDropColor_->setChecked(settings.ReadDword(setting::kHonorDropColorFlag) != 0);
}

bool CPrintOptionsDialog::Save() {
  AppSettings settings;
  return settings.WriteDword(setting::kPrintAsImage, printAsImage_->isChecked() ? 1 : 0) &&
         settings.WriteDword(setting::kHonorDropColorFlag, honorDropColor_->isChecked() ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------------
// Text align.

CTextAlignOptionsDialog::CTextAlignOptionsDialog(QWidget* parent)
    : COptionsPage(tr("Text Align"), parent),
      extend_{CheckBox(this, tr("Extend &left"), "extendLeft"),
              CheckBox(this, tr("Extend &right"), "extendRight"),
              CheckBox(this, tr("Extend &above"), "extendAbove"),
              CheckBox(this, tr("Extend &below"), "extendBelow")},
      characters_(Spinner(this, 1, 10, "textAlignCharacters")) {
  // Four tick check boxes in a group, and the character count below them.
  auto* layout = new QVBoxLayout(this);
  auto* extendBox = new QGroupBox(tr("Ticks"), this);
  auto* extendLayout = new QVBoxLayout(extendBox);
  // Each box feeds Edited through its clicks, the same way the other pages' check boxes do.
  for (QCheckBox* box : extend_) {
    extendLayout->addWidget(box);
    WatchButton(box);
  }
  layout->addWidget(extendBox);
  auto* form = new QFormLayout;
  form->addRow(tr("&Characters:"), characters_);
  layout->addLayout(form);
  layout->addStretch();
  // The spinner's 1..10 range matches the clamp in Load.
  connect(characters_, &QSpinBox::valueChanged, this, &CTextAlignOptionsDialog::Edited);
}

void CTextAlignOptionsDialog::Load() {
  AppSettings settings;
  // Bit i belongs to extend_[i]: 1 for left, 2 for right, 4 for above and 8 for below. For
  // example, 5 checks left and above. Higher bits are ignored, and Save drops them.
  const uint32_t bits = settings.ReadDword(setting::kTextAlignExtendType);
  for (int i = 0; i < 4; ++i) extend_[i]->setChecked((bits & (1u << i)) != 0);
  // The value is clamped to 10 before the cast; the spinner lifts 0 to 1.
  characters_->setValue(
      static_cast<int>(std::min<uint32_t>(settings.ReadDword(setting::kTextAlignCharacters), 10)));
}

bool CTextAlignOptionsDialog::Save() {
  // The mask is rebuilt from the boxes alone, in the same bit order Load reads.
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i)
    if (extend_[i]->isChecked()) bits |= 1u << i;
  AppSettings settings;
  return settings.WriteDword(setting::kTextAlignExtendType, bits) &&
         settings.WriteDword(setting::kTextAlignCharacters, static_cast<uint32_t>(characters_->value()));
}

// ---------------------------------------------------------------------------------------------------
// PDF template.

CDistillerOptionsDialog::CDistillerOptionsDialog(QWidget* parent)
    : COptionsPage(tr("PDF Template"), parent),
      style_(new QButtonGroup(this)),
      fill_(CheckBox(this, tr("&Fill the boxes"), "fillFields")),
      swatches_{{setting::kFillColor, nullptr, {}},
                {setting::kOutlineColor, nullptr, {}},
                {setting::kTextColor, nullptr, {}}},
      penWidth_(new QDoubleSpinBox(this)) {
  // Box style radios, the fill flag, three colour buttons and the pen width, all on one page.
  auto* layout = new QVBoxLayout(this);
  auto* styleBox = new QGroupBox(tr("Box style"), this);
  auto* styleLayout = new QVBoxLayout(styleBox);
  // The four styles of the template export, kept as 8107 to 8110.
  AddRadio(style_, styleLayout, tr("Style &1"), 8107, "style1");
  AddRadio(style_, styleLayout, tr("Style &2"), 8108, "style2");
  AddRadio(style_, styleLayout, tr("Style &3"), 8109, "style3");
  AddRadio(style_, styleLayout, tr("Style &4"), 8110, "style4");
  layout->addWidget(styleBox);
  layout->addWidget(fill_);
  auto* form = new QFormLayout;
  const QString labels[] = {tr("F&ill colour:"), tr("&Outline colour:"), tr("&Text colour:")};
  const char* names[] = {"fillColor", "outlineColor", "textColor"};
  // Swatch i gets its button here. Its setting was fixed in the member initialiser, in the same
  // order as labels and names.
  for (int i = 0; i < 3; ++i) {
    Swatch& swatch = swatches_[i];
    swatch.button = new QPushButton(this);
    swatch.button->setObjectName(QString::fromLatin1(names[i]));
    swatch.button->setIconSize(QSize(32, 14));
    form->addRow(labels[i], swatch.button);
    // The lambda holds a reference into swatches_. That reference stays valid for the page's life
    // because the array is a member and is never moved.
    connect(swatch.button, &QPushButton::clicked, this, [this, &swatch] { ChooseColor(swatch); });
  }
  penWidth_->setObjectName(QStringLiteral("penWidth"));
  // One decimal with a step of 0.1 matches the rounding in PenWidthFromText.
  penWidth_->setDecimals(1);
  penWidth_->setRange(kPenWidthMin, kPenWidthMax);
  penWidth_->setSingleStep(0.1);
  form->addRow(tr("&Pen width (points):"), penWidth_);
  layout->addLayout(form);
  layout->addStretch();
  connect(style_, &QButtonGroup::idClicked, this, &CDistillerOptionsDialog::Edited);
  WatchButton(fill_);
  connect(penWidth_, &QDoubleSpinBox::valueChanged, this, &CDistillerOptionsDialog::Edited);
}

void CDistillerOptionsDialog::ShowSwatch(Swatch& swatch) {
  // The button's icon is a solid block of the swatch colour at the 32×14 icon size.
  QPixmap pixmap(swatch.button->iconSize());
  pixmap.fill(swatch.color);
  swatch.button->setIcon(QIcon(pixmap));
}

void CDistillerOptionsDialog::ChooseColor(Swatch& swatch) {
  const QColor chosen = QColorDialog::getColor(swatch.color, this);
  // An invalid colour means the dialog was cancelled, so the swatch and the modified flag stay
  // unchanged.
  if (!chosen.isValid()) return;
  swatch.color = chosen;
  ShowSwatch(swatch);
  Edited();
}

void CDistillerOptionsDialog::Load() {
  AppSettings settings;
  // A stored value outside 8107 to 8110 falls back to Style 1.
  CheckId(style_, settings.ReadDword(setting::kFieldRenderType), 8107);
  fill_->setChecked(settings.ReadDword(setting::kFillFields) != 0);
  for (Swatch& swatch : swatches_) {
    // ColorFromColorRef undoes ColorRefFromColor for each of the three stored colours.
    swatch.color = ColorFromColorRef(settings.ReadDword(swatch.setting));
    ShowSwatch(swatch);
  }
  // The stored text goes through PenWidthFromText, so even unreadable text shows as a width inside
  // the spinner's range.
  penWidth_->setValue(PenWidthFromText(settings.ReadString(setting::kPenWidth)));
}

bool CDistillerOptionsDialog::Save() {
  AppSettings settings;
  // A failed write returns at once, so the colours and pen width after it are not written.
  if (!settings.WriteDword(setting::kFieldRenderType, static_cast<uint32_t>(style_->checkedId())) ||
      !settings.WriteDword(setting::kFillFields, fill_->isChecked() ? 1 : 0))
    return false;
  for (const Swatch& swatch : swatches_)
    if (!settings.WriteDword(swatch.setting, ColorRefFromColor(swatch.color))) return false;
  // The width is written back as text, the form in which Load reads it.
  return settings.WriteString(setting::kPenWidth, PenWidthText(penWidth_->value()));
}

// ---------------------------------------------------------------------------------------------------
// The sheet.

COptionsPropSheet::COptionsPropSheet(CPDFView& view, int startPage, const AppConfig& config, QWidget* parent)
    : CTamPropSheet(tr("Options"), parent), view_(view) {
  // The sheet is named so it can be found by object name.
  setObjectName(QStringLiteral("optionsSheet"));
  // The pages are added in PageKey order because the keys double as their places in the sheet, and
  // startPage relies on that.
  AddPage(kGeneralPage, new CGeneralOptionsDialog);
  AddPage(kGridPage, new CGridOptionsDialog);
  AddPage(kCalcPage, new CCalcOptionsDialog(config));
  AddPage(kFontPage, new CFontOptionsDialog(view));
  AddPage(kPrintPage, new CPrintOptionsDialog);
  AddPage(kTextAlignPage, new CTextAlignOptionsDialog);
  // The template rendering values have no command of their own; the last page keeps the others where
  // the start pages expect them.
  AddPage(kDistillerPage, new CDistillerOptionsDialog);
  // startPage is a PageKey, which is also the page's place.
  SetStartPage(startPage);
}

void COptionsPropSheet::OnInitDialog() {
  // The static_cast holds because every page added in the constructor derives from COptionsPage.
  // The pages are flagged open before the base initialisation runs, so an activation coming from
  // that initialisation can load the page.
  for (int i = 0; i < PageCount(); ++i) static_cast<COptionsPage*>(PageAt(i))->SheetOpening();
  CTamPropSheet::OnInitDialog();
}

void COptionsPropSheet::OnFinish(bool changed) {
  // The view is repainted only when some page reported a change.
  if (changed) view_.update();
}

}  // namespace quadrata
