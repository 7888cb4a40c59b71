/*
 * Reads and writes the user's settings in an INI file kept by QSettings in the user scope, checked
 * against the fixed table kSettings. Each accessor first passes the name and expected type through
 * Expect, and then opens a fresh QSettings for a single read or write. Both DWORD reads go through
 * StoredBits, which accepts text or integer values that fit in 32 bits. Strings cross between
 * QString and the model as Latin-1, and a stored text too long for its table buffer gives the
 * default. PenWidthText builds the text form of the pen width separately.
 */
#include "app/app_settings.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cassert>
#include <charconv>
#include <limits>

namespace quadrata {

namespace {

// The table's order is the order SettingDefinitions returns. numberDefault is read only by the
// Dword and SignedDword accessors, and textDefault and bufferSize only by ReadString. "Grid
// Columns" leaves all three unused.
constexpr SettingDefinition kSettings[] = {
    {setting::kUnits, SettingType::Dword, 1001, {}, 0},
    {setting::kGridCharacters, SettingType::Dword, 10, {}, 0},
    {setting::kGridLines, SettingType::Dword, 6, {}, 0},
    {setting::kGridOffset, SettingType::SignedDword, 0, {}, 0},
    {setting::kPrintAsImage, SettingType::Dword, 0, {}, 0},
    {setting::kHonorDropColorFlag, SettingType::Dword, 0, {}, 0},
    {setting::kNotifyAutoSave, SettingType::Dword, 1, {}, 0},
    {setting::kTextAlignExtendType, SettingType::Dword, 2, {}, 0},
    {setting::kTextAlignCharacters, SettingType::Dword, 1, {}, 0},
    {setting::kViewFieldIdState, SettingType::Dword, 0, {}, 0},
    {setting::kLockFields, SettingType::Dword, 0, {}, 0},
    {setting::kFieldRenderType, SettingType::Dword, 8107, {}, 0},
    {setting::kFillFields, SettingType::Dword, 1, {}, 0},
    {setting::kFillColor, SettingType::Dword, 0xFF0000, {}, 0},
    {setting::kOutlineColor, SettingType::Dword, 0, {}, 0},
    {setting::kTextColor, SettingType::Dword, 0, {}, 0},
    {setting::kPenWidth, SettingType::String, 0, "0.1", 10},
    {setting::kCalcEditorPath, SettingType::String, 0, "", 260},
    {setting::kConverterSetting, SettingType::Dword, 0, {}, 0},
    {setting::kGridColumns, SettingType::StringList, 0, {}, 0},
};

// Latin-1 maps each byte of a model string to one character, so any byte value survives the trip
// into Qt.
QString ToQString(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToModelText(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The definition of `name` when it has the type the caller expects; anything else is a fault of the
// calling code, not of the stored data.
const SettingDefinition* Expect(std::string_view name, SettingType type) {
  // Release builds drop the assert, so the same test is repeated to give null rather than a
  // definition of the wrong type.
  const SettingDefinition* definition = FindSetting(name);
  assert(definition && definition->type == type && "setting name or type not in the settings table");
  return definition && definition->type == type ? definition : nullptr;
}

// Opened for each access, never kept: another instance may have written in between.
std::optional<QVariant> Stored(std::string_view name) {
  QSettings store(QSettings::IniFormat, QSettings::UserScope, ToQString(AppSettings::kOrganization),
                  ToQString(AppSettings::kApplication));
  const QString key = ToQString(name);
  // contains() tells a missing key from a stored empty value; only a missing key yields nullopt
  // here.
  if (!store.contains(key)) return std::nullopt;
  return store.value(key);
}

bool Store(std::string_view name, const QVariant& value) {
  QSettings store(QSettings::IniFormat, QSettings::UserScope, ToQString(AppSettings::kOrganization),
                  ToQString(AppSettings::kApplication));
  store.setValue(ToQString(name), value);
  // sync() writes the file before status() is read, so a failed write shows in the result instead
  // of passing unnoticed when the object goes away.
  store.sync();
  return store.status() == QSettings::NoError;
}

// A DWORD is four bytes whichever way it is read, so any number that fits in 32 bits, signed or
// unsigned, is taken as those bits; text that is no such number counts as a value of another type.
std::optional<uint32_t> StoredBits(std::string_view name) {
  std::optional<QVariant> value = Stored(name);
  if (!value) return std::nullopt;
  bool ok = false;
  qlonglong number = 0;
  switch (value->typeId()) {
    case QMetaType::QString:
      // The INI format gives stored numbers back as text, so "4294967295" and "-1" both arrive on
      // this branch.
      number = value->toString().toLongLong(&ok, 10);
      break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
      number = value->toLongLong(&ok);
      break;
    default:
      break;
  }
  // The range runs from INT32_MIN to UINT32_MAX. "-1" gives the bits 0xFFFFFFFF; "4294967296" is
  // rejected and the caller uses its default.
  if (!ok || number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<uint32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(number);
}

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const SettingDefinition> SettingDefinitions() { return kSettings; }

const SettingDefinition* FindSetting(std::string_view name) {
  // Linear scan with an exact, case-sensitive comparison of names.
  for (const SettingDefinition& definition : kSettings) {
    if (definition.name == name) return &definition;
  }
  return nullptr;
}

uint32_t AppSettings::ReadDword(std::string_view name) const {
  const SettingDefinition* definition = Expect(name, SettingType::Dword);
  if (!definition) return 0;
  // A stored "-1" read here gives 4294967295; a missing Units value gives 1001.
  return StoredBits(name).value_or(static_cast<uint32_t>(definition->numberDefault));
}

int32_t AppSettings::ReadSignedDword(std::string_view name) const {
  const SettingDefinition* definition = Expect(name, SettingType::SignedDword);
  if (!definition) return 0;
  std::optional<uint32_t> bits = StoredBits(name);
  // The same bits reinterpreted: a stored "4294967295" reads as -1.
  return bits ? static_cast<int32_t>(*bits) : static_cast<int32_t>(definition->numberDefault);
}

std::string AppSettings::ReadString(std::string_view name) const {
  const SettingDefinition* definition = Expect(name, SettingType::String);
  if (!definition) return {};
  std::optional<QVariant> value = Stored(name);
  if (value && value->typeId() == QMetaType::QString) {
    std::string text = ToModelText(value->toString());
    // The size must be strictly below bufferSize because that size counted the terminating zero.
    // PenWidth's 10 allows up to 9 characters; a 10-character text gives back "0.1".
    if (text.size() < definition->bufferSize) return text;
  }
  return std::string(definition->textDefault);
}

std::optional<std::vector<std::string>> AppSettings::ReadStringList(std::string_view name) const {
  if (!Expect(name, SettingType::StringList)) return std::nullopt;
  std::optional<QVariant> value = Stored(name);
  if (!value) return std::nullopt;
  // The INI file writes an empty list as "@Invalid()" and a one-item list as a plain text, so both
  // come back as something other than a QStringList.
  QStringList items;
  switch (value->typeId()) {
    // This is how the "@Invalid()" of an empty list reads back, so the result is an empty vector,
    // not nullopt.
    case QMetaType::UnknownType:
      break;
    case QMetaType::QString:
      items.append(value->toString());
      break;
    case QMetaType::QStringList:
      items = value->toStringList();
      break;
    default:
      // Any other type, a number for instance, counts as unreadable.
      return std::nullopt;
  }
  std::vector<std::string> list;
  list.reserve(static_cast<size_t>(items.size()));
  for (const QString& item : items) list.push_back(ToModelText(item));
  return list;
}

bool AppSettings::WriteDword(std::string_view name, uint32_t value) const {
  // && stops at a failed Expect, so nothing is stored for a wrong name or type.
  return Expect(name, SettingType::Dword) && Store(name, QVariant::fromValue(value));
}

bool AppSettings::WriteSignedDword(std::string_view name, int32_t value) const {
  return Expect(name, SettingType::SignedDword) && Store(name, QVariant::fromValue(value));
}

bool AppSettings::WriteString(std::string_view name, const std::string& value) const {
  return Expect(name, SettingType::String) && Store(name, ToQString(value));
}

bool AppSettings::WriteStringList(std::string_view name, const std::vector<std::string>& value) const {
  if (!Expect(name, SettingType::StringList)) return false;
  QStringList items;
  for (const std::string& item : value) items.append(ToQString(item));
  // A one-item list stored here reads back as a QString, which ReadStringList turns back into a
  // one-item list.
  return Store(name, items);
}

std::string PenWidthText(double width) {
  // !(width >= 0.1) also catches NaN.
  if (!(width >= 0.1)) width = 0.1;
  if (width > 1.0) width = 1.0;
  // to_chars, unlike printf, ignores the locale that Qt sets at start, so the decimal point stays ".".
  char text[16];
  // After clamping the text is at most three characters, well within 16 bytes; 0.46 gives "0.5".
  auto result = std::to_chars(text, text + sizeof text, width, std::chars_format::fixed, 1);
  return std::string(text, result.ptr);
}

}  // namespace quadrata
