#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quadrata {

// The names of the settings, so that callers cannot misspell one.
namespace setting {
inline constexpr std::string_view kUnits = "Units";
inline constexpr std::string_view kGridCharacters = "Grid Characters";
inline constexpr std::string_view kGridLines = "Grid Lines";
inline constexpr std::string_view kGridOffset = "Grid Offset";
inline constexpr std::string_view kPrintAsImage = "PrintAsImage";
inline constexpr std::string_view kHonorDropColorFlag = "HonorDropColorFlag";
inline constexpr std::string_view kNotifyAutoSave = "NotifyAutoSave";
inline constexpr std::string_view kTextAlignExtendType = "TextAlign ExtendType";
inline constexpr std::string_view kTextAlignCharacters = "TextAlign Characters";
inline constexpr std::string_view kViewFieldIdState = "ViewFieldIdState";
inline constexpr std::string_view kLockFields = "LockFields";
inline constexpr std::string_view kFieldRenderType = "FieldRenderType";
inline constexpr std::string_view kFillFields = "FillFields";
inline constexpr std::string_view kFillColor = "FillColor";
inline constexpr std::string_view kOutlineColor = "OutlineColor";
inline constexpr std::string_view kTextColor = "TextColor";
inline constexpr std::string_view kPenWidth = "PenWidth";
inline constexpr std::string_view kCalcEditorPath = "Calc Editor Path";
inline constexpr std::string_view kConverterSetting = "Converter Setting";
inline constexpr std::string_view kGridColumns = "Grid Columns";
}  // namespace setting

// The registry value types the settings had: DWORD (read unsigned, or signed where the value can be
// negative), REG_SZ and REG_MULTI_SZ.
enum class SettingType { Dword, SignedDword, String, StringList };

// One setting: its name, type and the value a read gives when the store holds none.
struct SettingDefinition {
  std::string_view name;
  SettingType type;
  int64_t numberDefault;         // Dword and SignedDword
  std::string_view textDefault;  // String
  // String: the size of the buffer it was read into, terminating zero included. A longer stored text
  // did not fit and left the default, as it still does. 0 for the other types.
  size_t bufferSize;
};

// Every setting, in the order of the settings table. "Grid Columns" has no default value: when it is
// missing, the summary shows all its columns.
std::span<const SettingDefinition> SettingDefinitions();
const SettingDefinition* FindSetting(std::string_view name);

// The user's settings: an INI file in the user's configuration folder, for the organisation
// "Tam Services Corporation" and the application "Quadrata v4.0". Each access opens the store, reads
// or writes one value and lets it go, so nothing is cached and every reader sees the last write.
// A value that is missing, of another type or unreadable gives the table's default. Accessing a name
// outside the table, or with the accessor of another type, is a programming error: it asserts in
// debug builds and otherwise reads 0 or empty and writes nothing.
class AppSettings {
 public:
  static constexpr std::string_view kOrganization = "Tam Services Corporation";
  static constexpr std::string_view kApplication = "Quadrata v4.0";

  uint32_t ReadDword(std::string_view name) const;
  int32_t ReadSignedDword(std::string_view name) const;
  std::string ReadString(std::string_view name) const;
  // std::nullopt when the value is missing (or unreadable), which is distinct from an empty list.
  std::optional<std::vector<std::string>> ReadStringList(std::string_view name) const;

  // Each gives false when the value could not be written.
  bool WriteDword(std::string_view name, uint32_t value) const;
  bool WriteSignedDword(std::string_view name, int32_t value) const;
  bool WriteString(std::string_view name, const std::string& value) const;
  bool WriteStringList(std::string_view name, const std::vector<std::string>& value) const;
};

// The pen width as it is stored: clamped to 0.1 .. 1.0 and written with one decimal ("%0.1f").
std::string PenWidthText(double width);

}  // namespace quadrata
