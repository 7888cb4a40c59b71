#include "scripts/js/js_script.h"

#include <boost/regex.hpp>

#include "base/trace.h"
#include "scripts/js/field_attributes.h"
#include "scripts/js/js_cid_block.h"
#include "scripts/script_resources.h"

namespace quadrata {
namespace {

using Iterator = std::string_view::const_iterator;

constexpr std::string_view kIndent = "\t\t\t";
constexpr std::string_view kCrLf = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The end of the line holding from, line end included; the text's end for a last line without one.
size_t EndOfLine(std::string_view text, size_t from) {
  size_t lf = text.find('\n', from);
  return lf == std::string_view::npos ? text.size() : lf + 1;
}

void Trim(std::string& text) {
  size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  size_t last = text.size();
  while (last > first && IsBlank(text[last - 1])) --last;
  text = text.substr(first, last - first);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool Search(Iterator begin, Iterator end, boost::match_results<Iterator>& match, const boost::regex& re) {
  try {
    return boost::regex_search(begin, end, match, re);
  } catch (const std::exception& e) {
    Trace(std::string("Regular expression search given up: ") + e.what() + "\n");
    return false;
  }
}

const boost::regex& AssignmentPattern() {
  static const boost::regex re(R"([\r\n]+[\t ]*[a-z][a-zA-Z0-9_]*[\t ]*([-+*/%&|^]|<<|>{2,3})?=)",
                               boost::regex::perl);
  return re;
}

const boost::regex& CalcControlledPattern() {
  static const boost::regex re(R"(^[ \t]*var[ \t]+calc_controlled[ \t]+=[ \t]+\[(.*?)\];?[ \t]*[\r\n]{1,2})",
                               boost::regex::perl);
  return re;
}

const boost::regex& PrecisionPattern() {
  static const boost::regex re(R"(var\s*precision\s*=\s*(\d+))", boost::regex::perl);
  return re;
}

// Replaces everything from the blanks before the field-data landmark through the line of the
// calculations landmark by region. False when either landmark is missing.
bool ReplaceFieldDataRegion(std::string& script, std::string_view region) {
  size_t fieldData = script.find(kJsFieldDataLandmark);
  if (fieldData == std::string::npos) return false;
  size_t calculations = script.find(kJsCalculationsLandmark, fieldData + kJsFieldDataLandmark.size());
  if (calculations == std::string::npos) return false;
  size_t from = fieldData;
  while (from > 0 && IsBlank(script[from - 1])) --from;
  size_t to = EndOfLine(script, calculations + kJsCalculationsLandmark.size());
  script.replace(from, to - from, region);
  return true;
}

std::string FieldDataRegion(std::string_view fieldData) {
  std::string region;
  region.reserve(fieldData.size() + 160);
  region += kCrLf;
  region += kIndent;
  region += kJsFieldDataLandmark;
  region += kCrLf;
  region += kIndent;
  region += kJsFieldDataRegionStart;
  region += kCrLf;
  region += fieldData;
  region += kIndent;
  region += kJsFieldDataRegionEnd;
  region += kCrLf;
  region += kIndent;
  region += kJsCalculationsLandmark;
  region += kCrLf;
  return region;
}

void InsertAfterCalculationsLine(std::string& script, std::string_view text) {
  size_t landmark = script.find(kJsCalculationsLandmark);
  if (landmark == std::string::npos) return;
  script.insert(StartOfNextLine(script, landmark + kJsCalculationsLandmark.size()), text);
}

std::string CalcControlledLine(const std::vector<std::string>& names) {
  std::string line(kIndent);
  line += "var calc_controlled = [";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) line += ", ";
    line += '"';
    line += names[i];
    line += '"';
  }
  line += "];";
  line += kCrLf;
  return line;
}

// Every built script calculates with two decimals, whatever the stored script declared.
void DeclarePrecision(std::string& script) {
  std::string_view text(script);
  boost::match_results<Iterator> match;
  if (Search(text.begin(), text.end(), match, PrecisionPattern())) {
    script.replace(static_cast<size_t>(match.position(1)), static_cast<size_t>(match.length(1)), "2");
    return;
  }
  size_t landmark = script.find(kJsCalculationsLandmark);
  if (landmark == std::string::npos) return;
  std::string replacement(kJsCalculationsLandmark);
  replacement += '\n';
  replacement += kIndent;
  replacement += "var precision = 2;";
  replacement += kCrLf;
  script.replace(landmark, kJsCalculationsLandmark.size(), replacement);
}

// Removes every region from a line holding start through the line holding the end marker after
// it. With fromLineStart the whole first line goes; otherwise only the TABs and blanks before start,
// so that the line end before the region stays.
void RemoveRegions(std::string& script, std::string_view start, std::string_view end, bool fromLineStart) {
  size_t at = 0;
  for (;;) {
    size_t begin = script.find(start, at);
    if (begin == std::string::npos) return;
    size_t close = script.find(end, begin + start.size());
    if (close == std::string::npos) return;
    size_t from = begin;
    if (fromLineStart) {
      while (from > 0 && script[from - 1] != '\n') --from;
    } else {
      while (from > 0 && (script[from - 1] == '\t' || script[from - 1] == ' ')) --from;
    }
    script.erase(from, EndOfLine(script, close + end.size()) - from);
    at = from;
  }
}

void ReloadCalcControlled(FormDocument& doc, std::string& script) {
  std::string_view text(script);
  boost::match_results<Iterator> match;
  if (!Search(text.begin(), text.end(), match, CalcControlledPattern())) return;
  std::vector<std::string>& list = doc.scripts.calcControlled;
  list.clear();
  std::string items = match.str(1);
  size_t from = 0;
  for (;;) {
    size_t comma = items.find(',', from);
    std::string item = items.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    Trim(item);
    if (item.size() >= 2 && item.front() == '"' && item.back() == '"') item = item.substr(1, item.size() - 2);
    if (doc.Names().count(item)) list.push_back(item);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  script.erase(static_cast<size_t>(match.position()), static_cast<size_t>(match.length()));
}

// The text a build starts from: the stored script, else the template. A Ruby form is converted by
// the document layer before it is built as JavaScript.
std::string StartingScript(const FormDocument& doc) {
  return doc.jsScript.empty() ? TemplateScriptText() : doc.jsScript;
}

}  // namespace

std::string TemplateScriptText() { return LoadScriptResource("TEMPLATE"); }

size_t StartOfNextLine(std::string& script, size_t from) {
  size_t end = EndOfLine(script, from);
  if (end == script.size() && (script.empty() || script.back() != '\n')) {
    script += kCrLf;
    end = script.size();
  }
  return end;
}

std::string EscapeJsLiteral(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '\n':
      case '\r':
        out += "\\r";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\'':
        out += "\\'";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\x7f':
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string BuildJsFieldData(FormDocument& doc, bool fullData) {
  doc.ApplyAnchorRule();
  std::string values;
  std::string reads;
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    for (const auto& box : *doc.GetPageList(p)) {
      const std::string& name = box->ref;
      if (fullData) {
        std::string value = EscapeJsLiteral(box->data);
        // A company-identifier box without a value stands for its reference. It is escaped as well:
        // one quote in it would otherwise stop the whole script from compiling.
        if (value.empty() && box->kind == kKindCid) value = EscapeJsLiteral(AsCid(box.get())->cidRef);
        values += kIndent;
        values += "RIVarad.StorageManager.setValue(formInstanceId, \"" + name + "\", \"" + value + "\");";
        values += kCrLf;
      }
      reads += kIndent;
      reads += "var " + name + " = RIVarad.StorageManager.getValue(formInstanceId, \"" + name + "\");";
      reads += kCrLf;
    }
  }
  std::string out = std::move(values);
  out += reads;
  if (fullData) {
    out += kIndent;
    out += "RIVarad.StorageManager.beginEdit(formInstanceId);";
    out += kCrLf;
  }
  out += kCrLf;
  return out;
}

bool NormalizeJsScript(FormDocument& doc, std::string& script) {
  if (script.empty()) return false;
  std::string region(kCrLf);
  region += kIndent;
  region += kJsFieldDataLandmark;
  region += kCrLf;
  region += kIndent;
  region += kJsCalculationsLandmark;
  region += kCrLf;
  ReplaceFieldDataRegion(script, region);
  RemoveRegions(script, kJsCidRegionStart, kJsCidRegionEnd, false);
  RemoveRegions(script, kJsOldCidStart, kJsEndCidMarker, true);
  MarkJsCalculatedBoxes(doc, script);
  ReloadCalcControlled(doc, script);
  return true;
}

void MarkJsCalculatedBoxes(FormDocument& doc, std::string_view script) {
  doc.ClearNameFlags(true);
  // "^" belongs to the operators the pattern accepts, so it is stepped over with them: without it
  // an exclusive-or assignment would never mark its box.
  constexpr std::string_view kOperatorChars = " \t-+*/%|&<>^";
  try {
    for (boost::regex_iterator<Iterator> it(script.begin(), script.end(), AssignmentPattern()), stop;
         it != stop; ++it) {
      size_t start = static_cast<size_t>(it->position());
      size_t stopAt = start + static_cast<size_t>(it->length()) - 1;  // the "="
      while (start < stopAt && IsBlank(script[start])) ++start;
      while (stopAt > start && kOperatorChars.find(script[stopAt - 1]) != std::string_view::npos) --stopAt;
      auto entry = doc.Names().find(std::string(script.substr(start, stopAt - start)));
      if (entry == doc.Names().end()) continue;
      const Text* text = AsText(entry->second.box);
      if (text && text->visible && text->editable)
        doc.SetNameFlags(entry->first, true, entry->second.overridden);
    }
  } catch (const std::exception& e) {
    Trace(std::string("Regular expression search given up: ") + e.what() + "\n");
  }
}

void RebuildCalcControlledList(FormDocument& doc, std::string_view script) {
  AttributeEntries entries = ReadFieldAttributeBlock(script);
  MarkJsCalculatedBoxes(doc, script);
  std::vector<std::string>& list = doc.scripts.calcControlled;
  list.clear();
  for (const auto& [name, entry] : entries) {
    auto named = doc.Names().find(name);
    if (named == doc.Names().end() || !named->second.calculated) continue;
    const std::string* calculated = FindAttribute(entry, "calculated");
    if (calculated && EqualsIgnoreCase(*calculated, "false")) list.push_back(name);
  }
}

std::string BuildJsScript(FormDocument& doc, bool fullData) {
  std::string script = StartingScript(doc);
  // The stored script is kept normalised, but one taken in as it was read (an imported file) may
  // still hold generated regions; they must not end up in the build beside the new ones.
  NormalizeJsScript(doc, script);
  WriteFieldAttributeBlock(doc, script);
  doc.scripts.jsFieldData = BuildJsFieldData(doc, fullData);
  ReplaceFieldDataRegion(script, FieldDataRegion(doc.scripts.jsFieldData));
  if (fullData) InsertAfterCalculationsLine(script, CalcControlledLine(doc.scripts.calcControlled));
  InsertJsCidBlock(doc, script);
  DeclarePrecision(script);
  return script;
}

}  // namespace quadrata
