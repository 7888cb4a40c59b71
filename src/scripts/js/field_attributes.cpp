#include "scripts/js/field_attributes.h"

#include <algorithm>
#include <boost/regex.hpp>

#include "base/trace.h"
#include "masks/regex_mask.h"
#include "scripts/js/js_script.h"

namespace quadrata {
namespace {

using Iterator = std::string_view::const_iterator;

const char* Bool(bool value) { return value ? "true" : "false"; }

std::string Locked(bool value, bool locked) {
  std::string out = Bool(value);
  if (locked) out += "_locked";
  return out;
}

std::string FontStyle(bool bold, bool italic) {
  if (bold && italic) return "bolditalic";
  if (bold) return "bold";
  if (italic) return "italic";
  return "regular";
}

std::string TextJustification(int32_t justification) {
  const char* name = JustificationName(justification);
  return name ? name : std::string();
}

std::string BarcodeFieldType(int32_t type) {
  const char* name = BarcodeTypeName(type);
  return name ? name : std::string();
}

struct Values {
  std::string fieldType, initialValue, required = "false", description, instructionPage, regex, mask;
  std::string justification, link, insertCommas, negativesInParenthesis, verticalAlignment;
  std::string multiline = "false", visible = "true", editable = "false", fontName, fontStyle, fontCase;
  std::string fontLocked = "false", fontSize = "0";
};

Values TextValues(const Text& box) {
  Values v;
  bool number = box.justification == 1 || box.justification == 3 || box.justification == 4;
  v.fieldType = number ? "NumberField" : box.checkbox ? "Checkbox" : "TextField";
  v.initialValue = box.data;
  v.required = Bool(box.required);
  v.description = box.description;
  v.instructionPage = std::to_string(box.link);
  v.regex = box.regex;
  if (!box.regex.empty() && !RegexToMask(box.regex, v.mask)) v.mask.clear();
  v.justification = TextJustification(box.justification);
  v.link = std::to_string(box.link);
  v.insertCommas = Locked(box.insertCommas, box.commasLocked);
  v.negativesInParenthesis = Locked(box.negativesInParenthesis, box.negativesLocked);
  v.verticalAlignment = box.verticalAlignment == 0 ? "bottom" : box.verticalAlignment == 1 ? "baseline" : "";
  v.multiline = Bool(box.multiline);
  v.visible = Bool(box.visible);
  v.editable = Bool(box.editable);
  v.fontName = box.fontName;
  v.fontStyle = FontStyle(box.bold, box.italic);
  v.fontCase = box.fontCase == 0 ? "upper" : box.fontCase == 1 ? "lower" : "mixed";
  v.fontLocked = Bool(box.fontLocked);
  v.fontSize = std::to_string(box.fontSize);
  return v;
}

Values CidValues(const CID& box) {
  Values v;
  v.fieldType = "cid";
  v.initialValue = box.data;
  if (box.justification >= 0 && box.justification <= 2)
    v.justification = TextJustification(box.justification);
  v.visible = Bool(box.visible);
  v.fontName = box.fontName;
  v.fontStyle = FontStyle(box.bold, box.italic);
  v.fontSize = std::to_string(box.fontSize);
  return v;
}

Values BarcodeValues(const Barcode& box) {
  Values v;
  v.fieldType = BarcodeFieldType(box.barcodeType);
  v.initialValue = box.data;
  return v;
}

// Boost throws when a search grows past its complexity bound; a script that does that is treated as
// one in which the expression was not found.
bool Search(Iterator begin, Iterator end, boost::match_results<Iterator>& match, const boost::regex& re) {
  try {
    return boost::regex_search(begin, end, match, re);
  } catch (const std::exception& e) {
    Trace(std::string("Regular expression search given up: ") + e.what() + "\n");
    return false;
  }
}

// The block is found with the expression
//   \s*attributes:\s*RIVarad\.Attribute\[(\d+)\]\s*=\s*\[(\s*\{.+?\},?)*\s*\]\s*,
// (the reader's drops the leading blanks and the final comma). Searched as one expression, Boost keeps
// backtracking state for every entry and gives up at some 20,000 entries, which would leave a large
// form's block unwritten. So the header, each entry and the tail are matched in turn; an entry ends at
// the first "}" after which another entry or the tail can follow, as the whole expression has it.
struct BlockPatterns {
  boost::regex header;
  boost::regex entry;
  boost::regex tail;
};

const BlockPatterns& WritePatterns() {
  static const BlockPatterns patterns{
      boost::regex(R"(\s*attributes:\s*RIVarad\.Attribute\[(\d+)\]\s*=\s*\[)", boost::regex::perl),
      boost::regex(R"(\s*\{.+?\},?(?=\s*\{|\s*\]\s*,))", boost::regex::perl),
      boost::regex(R"(\s*\]\s*,)", boost::regex::perl)};
  return patterns;
}

const BlockPatterns& ReadPatterns() {
  static const BlockPatterns patterns{
      boost::regex(R"(attributes:\s*RIVarad\.Attribute\[(\d+)\]\s*=\s*\[)", boost::regex::perl),
      boost::regex(R"(\s*\{.+?\},?(?=\s*\{|\s*\]))", boost::regex::perl),
      boost::regex(R"(\s*\])", boost::regex::perl)};
  return patterns;
}

const boost::regex& RegionPattern() {
  static const boost::regex re(R"([/]+\s*#region Field Attributes\s*[/]+)", boost::regex::perl);
  return re;
}

// Length of the match of re anchored at from, or -1.
std::ptrdiff_t MatchAt(std::string_view text, size_t from, const boost::regex& re) {
  boost::match_results<Iterator> match;
  try {
    if (!boost::regex_search(text.begin() + from, text.end(), match, re, boost::match_continuous)) return -1;
  } catch (const std::exception& e) {
    Trace(std::string("Regular expression search given up: ") + e.what() + "\n");
    return -1;
  }
  return match.length();
}

// Where the first whole block lies in text: [start, end). False when there is none.
bool FindBlock(std::string_view text, const BlockPatterns& patterns, size_t& start, size_t& end) {
  size_t from = 0;
  while (from < text.size()) {
    boost::match_results<Iterator> header;
    if (!Search(text.begin() + from, text.end(), header, patterns.header)) return false;
    start = from + static_cast<size_t>(header.position());
    size_t at = start + static_cast<size_t>(header.length());
    for (;;) {
      std::ptrdiff_t entry = MatchAt(text, at, patterns.entry);
      if (entry < 0) break;
      at += static_cast<size_t>(entry);
    }
    std::ptrdiff_t tail = MatchAt(text, at, patterns.tail);
    if (tail >= 0) {
      end = at + static_cast<size_t>(tail);
      return true;
    }
    from = start + static_cast<size_t>(header.length());
  }
  return false;
}

const boost::regex& EntryStartPattern() {
  static const boost::regex re(R"(\{\s*name:)", boost::regex::perl);
  return re;
}

// One search pattern per key: the key, a colon and the apostrophe-quoted value.
const std::vector<boost::regex>& KeyPatterns() {
  static const std::vector<boost::regex> patterns = [] {
    std::vector<boost::regex> out;
    for (std::string_view key : AttributeKeys())
      out.emplace_back(std::string(key) + R"(:\s*'(.*?)')", boost::regex::perl);
    return out;
  }();
  return patterns;
}

void AppendEntryLine(std::string& out, const AttributeEntry& entry) {
  out += "{ ";
  bool first = true;
  for (const auto& [key, value] : entry) {
    if (!first) out += ", ";
    first = false;
    out += key;
    out += ": '";
    out += EscapeAttributeValue(value);
    out += '\'';
  }
  out += '}';
}

std::string BuildBlock(FormDocument& doc) {
  const std::vector<std::string>& controlled = doc.scripts.calcControlled;
  std::string block(kAttributesRegionStart);
  block += "\r\nattributes: RIVarad.Attribute[";
  block += std::to_string(doc.Names().size());
  block += "] = [\r\n";
  size_t left = doc.Names().size();
  for (const auto& [name, entry] : doc.Names()) {
    if (!entry.box) continue;
    AttributeEntry attributes = BuildFieldAttributes(*entry.box);
    // Boxes the calculations set but the designer keeps editable stay "false".
    if (entry.calculated && std::find(controlled.begin(), controlled.end(), name) == controlled.end())
      attributes[3].second = "true";
    AppendEntryLine(block, attributes);
    block += --left > 0 ? ",\r\n" : "\r\n";
  }
  block += "],\r\n";
  block += kAttributesRegionEnd;
  return block;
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
  Values v;
  if (const Text* text = AsText(&box))
    v = TextValues(*text);
  else if (const CID* cid = AsCid(&box))
    v = CidValues(*cid);
  else if (const Barcode* barcode = AsBarcode(&box))
    v = BarcodeValues(*barcode);
  std::string values[] = {box.ref,
                          v.fieldType,
                          v.initialValue,
                          "false",
                          v.required,
                          v.description,
                          v.instructionPage,
                          v.regex,
                          v.mask,
                          v.justification,
                          v.link,
                          v.insertCommas,
                          v.negativesInParenthesis,
                          v.verticalAlignment,
                          v.multiline,
                          v.visible,
                          v.editable,
                          "None",
                          "",
                          "",
                          v.fontName,
                          v.fontStyle,
                          v.fontCase,
                          v.fontLocked,
                          v.fontSize};
  const auto& keys = AttributeKeys();
  AttributeEntry entry;
  entry.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) entry.emplace_back(std::string(keys[i]), std::move(values[i]));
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
  for (char c : value) {
    switch (c) {
      case '\'':
        out += "\\'";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void WriteFieldAttributeBlock(FormDocument& doc, std::string& script) {
  doc.ApplyAnchorRule();

  size_t at = 0;
  size_t blockEnd = 0;
  if (!FindBlock(script, WritePatterns(), at, blockEnd)) return;
  script.erase(at, blockEnd - at);

  std::string_view text(script);
  boost::match_results<Iterator> region;
  bool inRegion = Search(text.begin(), text.end(), region, RegionPattern());
  MarkJsCalculatedBoxes(doc, script);
  std::string block = BuildBlock(doc);
  if (inRegion) {
    size_t start = static_cast<size_t>(region.position());
    size_t end = script.find(kAttributesRegionEnd, start);
    if (end != std::string::npos) script.erase(start, end + kAttributesRegionEnd.size() - start);
    script.insert(start, block);
  } else {
    script.insert(at, "\r\n" + block);
  }
}

AttributeEntries ReadFieldAttributeBlock(std::string_view script) {
  AttributeEntries entries;
  size_t start = 0;
  size_t blockEnd = 0;
  if (!FindBlock(script, ReadPatterns(), start, blockEnd)) return entries;
  std::string_view block = script.substr(start, blockEnd - start);

  std::vector<size_t> starts;
  try {
    for (boost::regex_iterator<Iterator> it(block.begin(), block.end(), EntryStartPattern()), stop;
         it != stop; ++it)
      starts.push_back(static_cast<size_t>(it->position()));
  } catch (const std::exception& e) {
    Trace(std::string("Regular expression search given up: ") + e.what() + "\n");
    return entries;
  }
  const auto& keys = AttributeKeys();
  const auto& patterns = KeyPatterns();
  for (size_t i = 0; i < starts.size(); ++i) {
    size_t end = i + 1 < starts.size() ? starts[i + 1] : block.size();
    std::string_view text = block.substr(starts[i], end - starts[i]);
    AttributeEntry entry;
    for (size_t k = 0; k < keys.size(); ++k) {
      // Every match starts with the key and its colon, so the search can start where they first stand.
      size_t key = text.find(std::string(keys[k]) + ":");
      if (key == std::string_view::npos) continue;
      boost::match_results<Iterator> value;
      if (Search(text.begin() + key, text.end(), value, patterns[k]))
        entry.emplace_back(keys[k], value.str(1));
    }
    const std::string* name = FindAttribute(entry, "name");
    if (name) entries[*name] = std::move(entry);
  }
  return entries;
}

}  // namespace quadrata
