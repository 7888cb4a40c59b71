#include "scripts/js/field_attributes.h"

#include <array>
#include <charconv>
#include <unordered_set>

#include "masks/regex_mask.h"
#include "scripts/js/script_scan.h"

namespace quadrata {
namespace {

// Positions of the keys in an entry, as AttributeKeys lists them.
enum Key : size_t {
  kName,
  kFieldType,
  kInitialValue,
  kCalculated,
  kRequired,
  kDescription,
  kInstructionPage,
  kRegex,
  kMask,
  kJustification,
  kLink,
  kInsertCommas,
  kNegativesInParenthesis,
  kVerticalAlignment,
  kMultiline,
  kVisible,
  kEditable,
  kPrecisionType,
  kPrecisionPrecision,
  kPrecisionWidth,
  kFontName,
  kFontStyle,
  kFontCase,
  kFontLocked,
  kFontSize,
  kKeyCount
};

std::string_view Bool(bool value) { return value ? "true" : "false"; }

std::string_view Locked(bool value, bool locked) {
  if (!locked) return Bool(value);
  return value ? "true_locked" : "false_locked";
}

std::string_view FontStyle(bool bold, bool italic) {
  if (bold && italic) return "bolditalic";
  if (bold) return "bold";
  if (italic) return "italic";
  return "regular";
}

std::string_view NameOrEmpty(const char* name) { return name ? name : ""; }

// Room for the decimal digits of any int32_t.
using Digits = std::array<char, 12>;

std::string_view Decimal(int32_t value, Digits& digits) {
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  return {digits.data(), static_cast<size_t>(end - digits.data())};
}

// The values of one box's entry in key order. They point into the box, at literals, at the mask they
// were filled with and into the digit buffers here, so the values are used where they were filled.
struct EntryValues {
  std::array<std::string_view, kKeyCount> values;
  Digits link{};
  Digits fontSize{};
};

void FillEntryValues(const Field& box, std::string_view mask, EntryValues& entry) {
  auto& v = entry.values;
  v.fill({});
  v[kName] = box.ref;
  v[kCalculated] = "false";
  v[kRequired] = "false";
  v[kMultiline] = "false";
  v[kVisible] = "true";
  v[kEditable] = "false";
  v[kPrecisionType] = "None";
  v[kFontLocked] = "false";
  v[kFontSize] = "0";
  if (const Text* text = AsText(&box)) {
    const Text& t = *text;
    bool number = t.justification == 1 || t.justification == 3 || t.justification == 4;
    v[kFieldType] = number ? "NumberField" : t.checkbox ? "Checkbox" : "TextField";
    v[kInitialValue] = t.data;
    v[kRequired] = Bool(t.required);
    v[kDescription] = t.description;
    v[kInstructionPage] = v[kLink] = Decimal(t.link, entry.link);
    v[kRegex] = t.regex;
    v[kMask] = mask;
    v[kJustification] = NameOrEmpty(JustificationName(t.justification));
    v[kInsertCommas] = Locked(t.insertCommas, t.commasLocked);
    v[kNegativesInParenthesis] = Locked(t.negativesInParenthesis, t.negativesLocked);
    v[kVerticalAlignment] = t.verticalAlignment == 0 ? "bottom" : t.verticalAlignment == 1 ? "baseline" : "";
    v[kMultiline] = Bool(t.multiline);
    v[kVisible] = Bool(t.visible);
    v[kEditable] = Bool(t.editable);
    v[kFontName] = t.fontName;
    v[kFontStyle] = FontStyle(t.bold, t.italic);
    v[kFontCase] = t.fontCase == 0 ? "upper" : t.fontCase == 1 ? "lower" : "mixed";
    v[kFontLocked] = Bool(t.fontLocked);
    v[kFontSize] = Decimal(t.fontSize, entry.fontSize);
  } else if (const CID* cid = AsCid(&box)) {
    v[kFieldType] = "cid";
    v[kInitialValue] = cid->data;
    if (cid->justification >= 0 && cid->justification <= 2)
      v[kJustification] = NameOrEmpty(JustificationName(cid->justification));
    v[kVisible] = Bool(cid->visible);
    v[kFontName] = cid->fontName;
    v[kFontStyle] = FontStyle(cid->bold, cid->italic);
    v[kFontSize] = Decimal(cid->fontSize, entry.fontSize);
  } else if (const Barcode* barcode = AsBarcode(&box)) {
    v[kFieldType] = NameOrEmpty(BarcodeTypeName(barcode->barcodeType));
    v[kInitialValue] = barcode->data;
  }
}

std::string DeriveMask(const std::string& regex) {
  std::string mask;
  if (!regex.empty() && !RegexToMask(regex, mask)) mask.clear();
  return mask;
}

// Forms repeat a few validation patterns over many boxes, so a block derives each pattern's mask once.
class MaskCache {
 public:
  std::string_view MaskOf(const std::string& regex) {
    if (regex.empty()) return {};
    auto known = masks_.find(regex);
    if (known == masks_.end()) known = masks_.emplace(regex, DeriveMask(regex)).first;
    return known->second;
  }

 private:
  std::map<std::string, std::string, std::less<>> masks_;
};

void AppendEscapedValue(std::string& out, std::string_view value) {
  size_t plain = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c != '\'' && c != '\n' && c != '\r' && c != '\\') continue;
    out.append(value, plain, i - plain);
    plain = i + 1;
    out += '\\';
    out += c == '\n' ? 'n' : c == '\r' ? 'r' : c;
  }
  out.append(value, plain);
}

// "{ name: '" and then "', fieldType: '" and so on: what an entry line holds before each value.
const std::array<std::string, kKeyCount>& ValueOpenings() {
  static const std::array<std::string, kKeyCount> openings = [] {
    std::array<std::string, kKeyCount> out;
    const auto& keys = AttributeKeys();
    for (size_t k = 0; k < kKeyCount; ++k) out[k] = (k == 0 ? "{ " : "', ") + std::string(keys[k]) + ": '";
    return out;
  }();
  return openings;
}

void AppendEntryLine(std::string& out, const EntryValues& entry) {
  const auto& openings = ValueOpenings();
  for (size_t k = 0; k < kKeyCount; ++k) {
    out += openings[k];
    AppendEscapedValue(out, entry.values[k]);
  }
  out += "'}";
}

// Appends the block for the boxes of the name index.
void AppendBlock(std::string& block, const FormDocument& doc) {
  const std::vector<std::string>& controlledList = doc.scripts.calcControlled;
  const std::unordered_set<std::string_view> controlled(controlledList.begin(), controlledList.end());
  block += kAttributesRegionStart;
  block += "\r\nattributes: RIVarad.Attribute[";
  block += std::to_string(doc.Names().size());
  block += "] = [\r\n";
  size_t left = doc.Names().size();
  MaskCache masks;
  EntryValues values;
  for (const auto& [name, entry] : doc.Names()) {
    if (!entry.box) continue;
    const Text* text = AsText(entry.box);
    FillEntryValues(*entry.box, text ? masks.MaskOf(text->regex) : std::string_view(), values);
    // Boxes the calculations set but the designer keeps editable stay "false".
    if (entry.calculated && !controlled.count(name)) values.values[kCalculated] = "true";
    AppendEntryLine(block, values);
    block += --left > 0 ? ",\r\n" : "\r\n";
  }
  block += "],\r\n";
  block += kAttributesRegionEnd;
}

// The block is what the expression
//   \s*attributes:\s*RIVarad\.Attribute\[(\d+)\]\s*=\s*\[(\s*\{.+?\},?)*\s*\]\s*,
// matches (for reading without the leading blanks, and up to the "]"). Its header, each entry and its
// tail are matched in turn; an entry ends at the first "}" after which another entry or the tail can
// follow, as the whole expression has it.

// The end of the header whose "attributes:" ends at at; npos when the rest of a header is not there.
size_t HeaderEnd(std::string_view text, size_t at) {
  constexpr std::string_view kArray = "RIVarad.Attribute[";
  at = SkipForward(text, at, IsScriptSpace);
  if (text.substr(at, kArray.size()) != kArray) return std::string_view::npos;
  size_t count = at + kArray.size();
  at = SkipForward(text, count, IsScriptDigit);
  if (at == count || !CharAt(text, at, ']')) return std::string_view::npos;
  at = SkipForward(text, at + 1, IsScriptSpace);
  if (!CharAt(text, at, '=')) return std::string_view::npos;
  at = SkipForward(text, at + 1, IsScriptSpace);
  return CharAt(text, at, '[') ? at + 1 : std::string_view::npos;
}

// Whether another entry or the tail can follow at at.
bool EntryFollows(std::string_view text, size_t at, bool writing) {
  at = SkipForward(text, at, IsScriptSpace);
  if (CharAt(text, at, '{')) return true;
  if (!CharAt(text, at, ']')) return false;
  return !writing || CharAt(text, SkipForward(text, at + 1, IsScriptSpace), ',');
}

// The end of the entry that starts, after blanks, at at: it closes at the first "}" (one character
// after its "{" at the earliest) after which, past an optional comma, another entry or the tail can
// follow. npos when no entry starts there.
size_t EntryEnd(std::string_view text, size_t at, bool writing) {
  size_t open = SkipForward(text, at, IsScriptSpace);
  if (!CharAt(text, open, '{')) return std::string_view::npos;
  for (size_t close = text.find('}', open + 2); close != std::string_view::npos;
       close = text.find('}', close + 1)) {
    if (CharAt(text, close + 1, ',')) {
      if (EntryFollows(text, close + 2, writing)) return close + 2;
    } else if (EntryFollows(text, close + 1, writing)) {
      return close + 1;
    }
  }
  return std::string_view::npos;
}

size_t TailEnd(std::string_view text, size_t at, bool writing) {
  at = SkipForward(text, at, IsScriptSpace);
  if (!CharAt(text, at, ']')) return std::string_view::npos;
  if (!writing) return at + 1;
  at = SkipForward(text, at + 1, IsScriptSpace);
  return CharAt(text, at, ',') ? at + 1 : std::string_view::npos;
}

// Where the entries of a block start, as the expression \{\s*name: finds them one after the other.
std::vector<size_t> EntryStarts(std::string_view block) {
  constexpr std::string_view kNameKey = "name:";
  std::vector<size_t> starts;
  size_t open = block.find('{');
  while (open != std::string_view::npos) {
    size_t key = SkipForward(block, open + 1, IsScriptSpace);
    if (block.substr(key, kNameKey.size()) == kNameKey) {
      starts.push_back(open);
      open = block.find('{', key + kNameKey.size());
    } else {
      open = block.find('{', open + 1);
    }
  }
  return starts;
}

// The value of key in an entry's text, as the expression key:\s*'(.*?)' finds it: the text between
// the first apostrophe after "key:" and the next one. When no apostrophe closes the first value
// found, none after it can be closed either.
bool FindValue(std::string_view text, std::string_view key, std::string_view& value) {
  for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
    if (!CharAt(text, at + key.size(), ':')) continue;
    size_t open = SkipForward(text, at + key.size() + 1, IsScriptSpace);
    if (!CharAt(text, open, '\'')) continue;
    size_t close = text.find('\'', open + 1);
    if (close == std::string_view::npos) return false;
    value = text.substr(open + 1, close - open - 1);
    return true;
  }
  return false;
}

// Calls visit with the text of each entry of the script's block, from its "{" to the next entry's.
template <typename Visit>
void ForEachBlockEntry(std::string_view script, Visit visit) {
  size_t start = 0;
  size_t blockEnd = 0;
  if (!FindFieldAttributeBlock(script, AttributeBlockUse::Read, start, blockEnd)) return;
  std::string_view block = script.substr(start, blockEnd - start);
  std::vector<size_t> starts = EntryStarts(block);
  for (size_t i = 0; i < starts.size(); ++i) {
    size_t end = i + 1 < starts.size() ? starts[i + 1] : block.size();
    visit(block.substr(starts[i], end - starts[i]));
  }
}

}  // namespace

const std::vector<std::string_view>& AttributeKeys() {
  static const std::vector<std::string_view> keys = {"name",
                                                     "fieldType",
                                                     "initialValue",
                                                     "calculated",
                                                     "required",
                                                     "description",
                                                     "instructionPage",
                                                     "regex",
                                                     "mask",
                                                     "justification",
                                                     "link",
                                                     "insertCommas",
                                                     "negativesInParenthesis",
                                                     "verticalAlignment",
                                                     "multiline",
                                                     "visible",
                                                     "editable",
                                                     "precisionType",
                                                     "precisionPrecision",
                                                     "precisionWidth",
                                                     "fontName",
                                                     "fontStyle",
                                                     "fontCase",
                                                     "fontLocked",
                                                     "fontSize"};
  return keys;
}

AttributeEntry BuildFieldAttributes(const Field& box) {
  const Text* text = AsText(&box);
  const std::string mask = text ? DeriveMask(text->regex) : std::string();
  EntryValues values;
  FillEntryValues(box, mask, values);
  const auto& keys = AttributeKeys();
  AttributeEntry entry;
  entry.reserve(kKeyCount);
  for (size_t k = 0; k < kKeyCount; ++k) entry.emplace_back(keys[k], values.values[k]);
  return entry;
}

const std::string* FindAttribute(const AttributeEntry& entry, std::string_view key) {
  for (const auto& [k, value] : entry)
    if (k == key) return &value;
  return nullptr;
}

// Besides the apostrophe and LF, CR and the backslash are escaped too: the runtime evaluates the block
// as JavaScript, where a CR copied into a literal ends the script's compilation and a lone backslash is
// dropped (or, last in a value, swallows the closing apostrophe).
std::string EscapeAttributeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 4);
  AppendEscapedValue(out, value);
  return out;
}

void WriteFieldAttributeBlock(const FormDocument& doc, std::string& script) {
  size_t at = 0;
  size_t blockEnd = 0;
  if (!FindFieldAttributeBlock(script, AttributeBlockUse::Write, at, blockEnd)) return;
  // The block written last time is the best guess of the size of the new one.
  const size_t oldBlock = blockEnd - at;
  script.erase(at, oldBlock);

  size_t region = FindAttributesRegionStart(script);
  // The new block goes where the region stood (the region with it), else where the old block was.
  size_t from = at;
  size_t to = at;
  if (region != std::string::npos) {
    size_t end = script.find(kAttributesRegionEnd, region);
    from = region;
    to = end == std::string::npos ? region : end + kAttributesRegionEnd.size();
  }
  // Written straight into the script: the block is most of it, and the old one left room enough.
  const std::string after = script.substr(to);
  script.resize(from);
  script.reserve(from + oldBlock + after.size() + 1024);
  if (region == std::string::npos) script += "\r\n";
  AppendBlock(script, doc);
  script += after;
}

AttributeEntries ReadFieldAttributeBlock(std::string_view script) {
  AttributeEntries entries;
  const auto& keys = AttributeKeys();
  ForEachBlockEntry(script, [&](std::string_view text) {
    AttributeEntry entry;
    for (std::string_view key : keys) {
      std::string_view value;
      if (FindValue(text, key, value)) entry.emplace_back(key, value);
    }
    const std::string* name = FindAttribute(entry, "name");
    if (name) entries[*name] = std::move(entry);
  });
  return entries;
}

std::map<std::string_view, std::optional<std::string_view>> ReadCalculatedAttributes(
    std::string_view script) {
  std::map<std::string_view, std::optional<std::string_view>> calculated;
  ForEachBlockEntry(script, [&](std::string_view text) {
    std::string_view name;
    if (!FindValue(text, "name", name)) return;
    std::string_view value;
    calculated[name] = FindValue(text, "calculated", value) ? std::optional(value) : std::nullopt;
  });
  return calculated;
}

bool FindFieldAttributeBlock(std::string_view script, AttributeBlockUse use, size_t& start, size_t& end) {
  constexpr std::string_view kProperty = "attributes:";
  const bool writing = use == AttributeBlockUse::Write;
  // A header whose entries do not close is passed over; the next one is looked for after it.
  size_t from = 0;
  for (size_t at = script.find(kProperty); at != std::string_view::npos;
       at = script.find(kProperty, at + 1)) {
    if (at < from) continue;
    size_t headerEnd = HeaderEnd(script, at + kProperty.size());
    if (headerEnd == std::string_view::npos) continue;
    size_t entriesEnd = headerEnd;
    for (size_t next = EntryEnd(script, entriesEnd, writing); next != std::string_view::npos;
         next = EntryEnd(script, entriesEnd, writing))
      entriesEnd = next;
    size_t tail = TailEnd(script, entriesEnd, writing);
    if (tail != std::string_view::npos) {
      start = writing ? std::max(SkipBack(script, at, IsScriptSpace), from) : at;
      end = tail;
      return true;
    }
    from = headerEnd;
  }
  return false;
}

// The line is found as the expression [/]+\s*#region Field Attributes\s*[/]+ finds it: its start is
// the first of the slashes before the title.
size_t FindAttributesRegionStart(std::string_view script) {
  constexpr std::string_view kTitle = "#region Field Attributes";
  for (size_t at = script.find(kTitle); at != std::string_view::npos; at = script.find(kTitle, at + 1)) {
    size_t slashesEnd = SkipBack(script, at, IsScriptSpace);
    size_t slashes = SkipBack(script, slashesEnd, [](char c) { return c == '/'; });
    if (slashes == slashesEnd) continue;
    if (CharAt(script, SkipForward(script, at + kTitle.size(), IsScriptSpace), '/')) return slashes;
  }
  return std::string_view::npos;
}

}  // namespace quadrata
