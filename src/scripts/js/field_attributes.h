#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/form_document.h"

namespace quadrata {

// The key/value pairs of one box's entry in the field attribute block, in output order.
using AttributeEntry = std::vector<std::pair<std::string, std::string>>;

// Entries read back from a script's block, filed under their `name` value.
using AttributeEntries = std::map<std::string, AttributeEntry>;

inline constexpr std::string_view kAttributesRegionStart = "// #region Field Attributes //";
inline constexpr std::string_view kAttributesRegionEnd = "// #endregion Field Attributes //";

// The 25 keys of an entry, in the order they are written.
const std::vector<std::string_view>& AttributeKeys();

// The entry of one box, with `calculated` "false".
AttributeEntry BuildFieldAttributes(const Field& box);

// The value of key in entry, or nullptr when the entry lacks it.
const std::string* FindAttribute(const AttributeEntry& entry, std::string_view key);

// An attribute value as written between apostrophes: apostrophe, LF, CR and backslash escaped, every
// other byte kept.
std::string EscapeAttributeValue(std::string_view value);

// Replaces the script's attribute block by one built from the boxes, one entry per name in the index,
// as the names' calculated flags stand. A script without an `attributes:` property is left without a
// block.
void WriteFieldAttributeBlock(const FormDocument& doc, std::string& script);

// The entries of the script's attribute block; empty when it has none.
AttributeEntries ReadFieldAttributeBlock(std::string_view script);

// The `calculated` value of each entry of the script's block, filed under its name as
// ReadFieldAttributeBlock files the entries (a later entry of a name replaces an earlier one);
// nullopt for an entry without one. The texts point into script.
std::map<std::string_view, std::optional<std::string_view>> ReadCalculatedAttributes(std::string_view script);

// Why the block is looked for: writing replaces it together with the blanks before it and the comma
// after it, so its closing "]" must be followed by that comma; reading ends at the "]".
enum class AttributeBlockUse { Write, Read };

// Where the first whole attribute block lies in script: [start, end). False when there is none.
bool FindFieldAttributeBlock(std::string_view script, AttributeBlockUse use, size_t& start, size_t& end);

// Where the attribute region line ("// #region Field Attributes //") starts; npos when there is none.
size_t FindAttributesRegionStart(std::string_view script);

}  // namespace quadrata
