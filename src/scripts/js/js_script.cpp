#include "scripts/js/js_script.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "scripts/js/field_attributes.h"
#include "scripts/js/js_cid_block.h"
#include "scripts/js/script_scan.h"
#include "scripts/script_resources.h"

namespace quadrata {
namespace {

constexpr std::string_view kIndent = "\t\t\t";
constexpr std::string_view kCrLf = "\r\n";
// More than the line ends a build adds after landmark lines and its precision declaration take.
constexpr size_t kLineEndsAndPrecision = 64;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsTabOrSpace(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsNameChar(char c) { return IsLower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Appends text as the body of a double-quoted literal: see EscapeJsLiteral. Runs of plain characters
// go in whole.
void AppendJsLiteral(std::string& out, std::string_view text) {
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r' && c != '"' && c != '\'' && c != '\\' && c != '\x7f') continue;
    out.append(text, plain, i - plain);
    plain = i + 1;
    if (c == '\n' || c == '\r') {
      out += "\\r";
    } else if (c != '\x7f') {
      out += '\\';
      out += c;
    }
  }
  out.append(text, plain);
}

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

// The next CR or LF at or after a position. Scripts are mostly long lines of attribute entries, so
// each of the two characters is looked for with memchr and only looked for again once passed.
class LineEndFinder {
 public:
  explicit LineEndFinder(std::string_view text) : text_(text), cr_(Find('\r', 0)), lf_(Find('\n', 0)) {}

  size_t Next(size_t from) {
    if (from >= text_.size()) return std::string_view::npos;
    if (cr_ < from) cr_ = Find('\r', from);
    if (lf_ < from) lf_ = Find('\n', from);
    size_t next = std::min(cr_, lf_);
    return next == text_.size() ? std::string_view::npos : next;
  }

 private:
  size_t Find(char c, size_t from) const {
    if (from >= text_.size()) return text_.size();
    const void* at = std::memchr(text_.data() + from, c, text_.size() - from);
    return at ? static_cast<size_t>(static_cast<const char*>(at) - text_.data()) : text_.size();
  }

  std::string_view text_;
  // Where each character was last found; the text's size when it was not.
  size_t cr_;
  size_t lf_;
};

// Where needle first stands at or after from, found by looking for needle[anchor] first: the
// attribute block is full of the lower-case letters needles tend to start with, and memchr would stop
// at every one of them.
size_t FindByCharacter(std::string_view text, std::string_view needle, size_t anchor, size_t from) {
  for (size_t at = from + anchor; at < text.size();) {
    const void* hit = std::memchr(text.data() + at, needle[anchor], text.size() - at);
    if (!hit) break;
    size_t start = static_cast<size_t>(static_cast<const char*>(hit) - text.data()) - anchor;
    if (text.substr(start, needle.size()) == needle) return start;
    at = start + anchor + 1;
  }
  return std::string_view::npos;
}

// The end of an assignment operator ("=", a one-character compound one, "<<=", ">>=", ">>>=")
// starting at op; npos when none starts there.
size_t AssignmentEnd(std::string_view text, size_t op) {
  auto at = [text](size_t i) { return i < text.size() ? text[i] : '\0'; };
  constexpr std::string_view kCompound = "-+*/%&|^";
  char c = at(op);
  if (c != '\0' && kCompound.find(c) != std::string_view::npos && at(op + 1) == '=') return op + 2;
  if (c == '<' && at(op + 1) == '<' && at(op + 2) == '=') return op + 3;
  if (c == '>' && at(op + 1) == '>') {
    if (at(op + 2) == '>' && at(op + 3) == '=') return op + 4;
    if (at(op + 2) == '=') return op + 3;
  }
  return c == '=' ? op + 1 : std::string_view::npos;
}

// After the closing bracket of the calc-controlled line: an optional semicolon, TABs and blanks, and
// one or two line-end characters. The end of all that, or npos.
size_t CalcControlledLineEnd(std::string_view text, size_t at) {
  if (CharAt(text, at, ';')) ++at;
  at = SkipForward(text, at, IsTabOrSpace);
  if (at == text.size() || !IsLineEnd(text[at])) return std::string_view::npos;
  return at + 1 < text.size() && IsLineEnd(text[at + 1]) ? at + 2 : at + 1;
}

// Replaces everything from the blanks before the field-data landmark through the line of the
// calculations landmark by the pieces of region, one after the other. False when either landmark is
// missing.
bool ReplaceFieldDataRegion(std::string& script, std::initializer_list<std::string_view> region) {
  size_t fieldData = script.find(kJsFieldDataLandmark);
  if (fieldData == std::string::npos) return false;
  size_t calculations = script.find(kJsCalculationsLandmark, fieldData + kJsFieldDataLandmark.size());
  if (calculations == std::string::npos) return false;
  size_t from = fieldData;
  while (from > 0 && IsBlank(script[from - 1])) --from;
  size_t to = EndOfLine(script, calculations + kJsCalculationsLandmark.size());
  size_t size = 0;
  for (std::string_view piece : region) size += piece.size();
  script.replace(from, to - from, size, '\0');
  char* out = script.data() + from;
  for (std::string_view piece : region) {
    std::memcpy(out, piece.data(), piece.size());
    out += piece.size();
  }
  return true;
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
  size_t length = 0;
  size_t digits = FindJsPrecision(script, length);
  if (digits != std::string::npos) {
    script.replace(digits, length, "2");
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
// so that the line end before the region stays. startAnchor is the character of start looked for
// first. The kept text is moved down in place as regions are found, so that many regions cost one
// pass: as a region ends with its line, no later search or step back reaches text already moved.
void RemoveRegions(std::string& script, std::string_view start, size_t startAnchor, std::string_view end,
                   bool fromLineStart) {
  const std::string_view text(script);
  char* kept = script.data();
  size_t keptSize = 0;
  size_t copied = 0;
  for (;;) {
    size_t begin = FindByCharacter(text, start, startAnchor, copied);
    if (begin == std::string::npos) break;
    size_t close = text.find(end, begin + start.size());
    if (close == std::string::npos) break;
    size_t from = fromLineStart ? SkipBack(text, begin, [](char c) { return c != '\n'; })
                                : SkipBack(text, begin, IsTabOrSpace);
    from = std::max(from, copied);
    std::memmove(kept + keptSize, text.data() + copied, from - copied);
    keptSize += from - copied;
    copied = EndOfLine(text, close + end.size());
  }
  if (copied == 0) return;
  std::memmove(kept + keptSize, text.data() + copied, text.size() - copied);
  script.resize(keptSize + text.size() - copied);
}

// Loads the calc-controlled list from the script's line, when it has one, keeping the names the
// index knows.
void ReloadCalcControlled(FormDocument& doc, const JsCalcControlledLine& line) {
  std::vector<std::string>& list = doc.scripts.calcControlled;
  list.clear();
  std::string items(line.items);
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
}

// Takes the generated regions out of script: the field data, the company-identifier regions and the
// calc-controlled line. The line is handed to reload when there is one, before it goes.
template <typename Reload>
void StripGeneratedRegions(std::string& script, Reload&& reload) {
  ReplaceFieldDataRegion(
      script, {kCrLf, kIndent, kJsFieldDataLandmark, kCrLf, kIndent, kJsCalculationsLandmark, kCrLf});
  RemoveRegions(script, kJsCidRegionStart, 0, kJsCidRegionEnd, false);
  RemoveRegions(script, kJsOldCidStart, kJsOldCidStart.find('X'), kJsEndCidMarker, true);
  std::optional<JsCalcControlledLine> line = FindJsCalcControlledLine(script);
  if (!line) return;
  reload(*line);
  script.erase(line->start, line->end - line->start);
}

// The field data into out, which is cleared first.
void WriteJsFieldData(const FormDocument& doc, bool fullData, std::string& out) {
  constexpr std::string_view kSetValue = "\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"";
  constexpr std::string_view kGetValue = " = RIVarad.StorageManager.getValue(formInstanceId, \"";
  out.clear();
  if (fullData) {
    for (int32_t p = 0; p < doc.PageCount(); ++p) {
      for (const auto& box : *doc.GetPageList(p)) {
        out += kSetValue;
        out += box->ref;
        out += "\", \"";
        size_t value = out.size();
        AppendJsLiteral(out, box->data);
        // A company-identifier box without a value stands for its reference. It is escaped as well:
        // one quote in it would otherwise stop the whole script from compiling.
        if (out.size() == value && box->kind == kKindCid) AppendJsLiteral(out, AsCid(box.get())->cidRef);
        out += "\");";
        out += kCrLf;
      }
    }
  }
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    for (const auto& box : *doc.GetPageList(p)) {
      out += kIndent;
      out += "var ";
      out += box->ref;
      out += kGetValue;
      out += box->ref;
      out += "\");";
      out += kCrLf;
    }
  }
  if (fullData) {
    out += kIndent;
    out += "RIVarad.StorageManager.beginEdit(formInstanceId);";
    out += kCrLf;
  }
  out += kCrLf;
}

// The text a build starts from: the stored script, else the template. A Ruby form is converted by
// the document layer before it is built as JavaScript.
std::string StartingScript(const FormDocument& doc, size_t room) {
  if (doc.JsScript().empty()) return TemplateScriptText();
  std::string script;
  script.reserve(doc.JsScript().size() + room);
  script = doc.JsScript();
  return script;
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

// The script is scanned as the expression
//   [\r\n]+[\t ]*[a-z][a-zA-Z0-9_]*[\t ]*([-+*/%&|^]|<<|>{2,3})?=
// matches it, one match after the other. A try that fails cannot succeed from anywhere else in the
// same run of line ends, so the scan goes on after what it has looked at.
std::vector<std::string_view> JsAssignedNames(std::string_view script) {
  std::vector<std::string_view> names;
  LineEndFinder lineEnds(script);
  for (size_t at = lineEnds.Next(0); at != std::string_view::npos; at = lineEnds.Next(at)) {
    size_t name = SkipForward(script, SkipForward(script, at, IsLineEnd), IsTabOrSpace);
    if (name == script.size() || !IsLower(script[name])) {
      at = name;
      continue;
    }
    size_t nameEnd = SkipForward(script, name + 1, IsNameChar);
    size_t op = SkipForward(script, nameEnd, IsTabOrSpace);
    size_t end = AssignmentEnd(script, op);
    if (end == std::string_view::npos) {
      at = op;
      continue;
    }
    names.push_back(script.substr(name, nameEnd - name));
    at = end;
  }
  return names;
}

// The line is found as the expression
//   ^[ \t]*var[ \t]+calc_controlled[ \t]+=[ \t]+\[(.*?)\];?[ \t]*[\r\n]{1,2}
// finds it, a line starting after LF, CR or FF (but not between CR and LF). The items reach to the
// first "]" that ends the line; when no "]" after the first opening bracket does, none after a later
// one can either.
std::optional<JsCalcControlledLine> FindJsCalcControlledLine(std::string_view script) {
  constexpr std::string_view kName = "calc_controlled";
  constexpr size_t kAnchor = kName.find('_');
  for (size_t at = FindByCharacter(script, kName, kAnchor, 0); at != std::string_view::npos;
       at = FindByCharacter(script, kName, kAnchor, at + 1)) {
    size_t var = SkipBack(script, at, IsTabOrSpace);
    if (var == at || var < 3 || script.substr(var - 3, 3) != "var") continue;
    size_t start = SkipBack(script, var - 3, IsTabOrSpace);
    if (start > 0 && script[start - 1] != '\n' && script[start - 1] != '\r' && script[start - 1] != '\f')
      continue;
    size_t equals = SkipForward(script, at + kName.size(), IsTabOrSpace);
    if (equals == at + kName.size() || !CharAt(script, equals, '=')) continue;
    size_t open = SkipForward(script, equals + 1, IsTabOrSpace);
    if (open == equals + 1 || !CharAt(script, open, '[')) continue;
    for (size_t close = script.find(']', open + 1); close != std::string_view::npos;
         close = script.find(']', close + 1)) {
      size_t end = CalcControlledLineEnd(script, close + 1);
      if (end != std::string_view::npos)
        return JsCalcControlledLine{start, end, script.substr(open + 1, close - open - 1)};
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// The declaration is found as the expression var\s*precision\s*=\s*(\d+) finds it. Every entry of the
// attribute block has three keys starting with "precision" but holds no "=" outside its values, so
// the scan steps from one "=" to the next.
size_t FindJsPrecision(std::string_view script, size_t& length) {
  constexpr std::string_view kName = "precision";
  for (size_t equals = script.find('='); equals != std::string_view::npos;
       equals = script.find('=', equals + 1)) {
    size_t name = SkipBack(script, equals, IsScriptSpace);
    if (name < kName.size() || script.substr(name - kName.size(), kName.size()) != kName) continue;
    size_t var = SkipBack(script, name - kName.size(), IsScriptSpace);
    if (var < 3 || script.substr(var - 3, 3) != "var") continue;
    size_t digits = SkipForward(script, equals + 1, IsScriptSpace);
    size_t end = SkipForward(script, digits, IsScriptDigit);
    if (end == digits) continue;
    length = end - digits;
    return digits;
  }
  return std::string_view::npos;
}

std::string EscapeJsLiteral(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  AppendJsLiteral(out, text);
  return out;
}

std::string BuildJsFieldData(const FormDocument& doc, bool fullData) {
  std::string out;
  WriteJsFieldData(doc, fullData, out);
  return out;
}

bool NormalizeJsScript(FormDocument& doc, std::string& script) {
  if (script.empty()) return false;
  StripGeneratedRegions(script, [&](const JsCalcControlledLine& line) { ReloadCalcControlled(doc, line); });
  MarkJsCalculatedBoxes(doc, script);
  return true;
}

bool NormalizeStoredJsScript(FormDocument& doc) {
  std::string script = doc.JsScript();
  if (!NormalizeJsScript(doc, script)) return false;
  doc.SetJsScript(std::move(script));
  return true;
}

void PrepareForJsBuild(FormDocument& doc) {
  doc.ApplyAnchorRule();
  std::string script = StartingScript(doc, 0);
  NormalizeJsScript(doc, script);
}

void MarkJsCalculatedBoxes(FormDocument& doc, std::string_view script) {
  doc.ClearNameFlags(true);
  for (std::string_view name : JsAssignedNames(script)) {
    auto entry = doc.Names().find(std::string(name));
    if (entry == doc.Names().end()) continue;
    const Text* text = AsText(entry->second.box);
    if (text && text->visible && text->editable)
      doc.SetNameFlags(entry->first, true, entry->second.overridden);
  }
}

void RebuildCalcControlledList(FormDocument& doc, std::string_view script) {
  const auto entries = ReadCalculatedAttributes(script);
  MarkJsCalculatedBoxes(doc, script);
  std::vector<std::string>& list = doc.scripts.calcControlled;
  list.clear();
  for (const auto& [name, calculated] : entries) {
    auto named = doc.Names().find(std::string(name));
    if (named == doc.Names().end() || !named->second.calculated) continue;
    if (calculated && EqualsIgnoreCase(*calculated, "false")) list.emplace_back(name);
  }
}

std::string BuildJsScript(const FormDocument& doc, bool fullData) {
  std::string fieldData;
  WriteJsFieldData(doc, fullData, fieldData);
  // The build grows the script by about its field data, so the copy gets room for that at once.
  std::string script = StartingScript(doc, fieldData.size() + kLineEndsAndPrecision);
  // The stored script is kept normalised, but one taken in as it was read (an imported file) may
  // still hold generated regions; they must not end up in the build beside the new ones.
  StripGeneratedRegions(script, [](const JsCalcControlledLine&) {});
  WriteFieldAttributeBlock(doc, script);
  const std::string calcControlled =
      fullData ? CalcControlledLine(doc.scripts.calcControlled) : std::string();
  const std::string cidBlock = BuildJsCidBlock(doc);
  const std::initializer_list<std::string_view> region = {
      kCrLf,     kIndent, kJsFieldDataLandmark,  kCrLf, kIndent, kJsFieldDataRegionStart, kCrLf,
      fieldData, kIndent, kJsFieldDataRegionEnd, kCrLf, kIndent, kJsCalculationsLandmark, kCrLf};
  size_t added = calcControlled.size() + cidBlock.size() + kLineEndsAndPrecision;
  for (std::string_view piece : region) added += piece.size();
  // Room for everything the steps below add, so that none of them copies the whole script again.
  script.reserve(script.size() + added);
  ReplaceFieldDataRegion(script, region);
  if (fullData) InsertAfterCalculationsLine(script, calcControlled);
  if (!cidBlock.empty()) InsertAfterCalculationsLine(script, cidBlock);
  DeclarePrecision(script);
  return script;
}

}  // namespace quadrata
