#include "scripts/ruby/ruby_script.h"

#include <locale.h>
#include <regex.h>

#include <memory>

#include "scripts/ruby/cid_blocks.h"
#include "scripts/ruby/ruby_profile_classes.h"

namespace quadrata {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

bool Contains(std::string_view text, std::string_view what) {
  return text.find(what) != std::string_view::npos;
}

void EraseFirst(std::string& text, std::string_view what) {
  size_t at = text.find(what);
  if (at != std::string::npos) text.erase(at, what.size());
}

std::string Section(std::string_view marker, std::string_view body) {
  std::string out;
  out.reserve(marker.size() + 1 + body.size());
  out += marker;
  out += '\n';
  out += body;
  return out;
}

// The assignment scan runs in the C locale whatever the program's locale is: scripts are single-byte
// text, and a multibyte locale would make regexec stumble over bytes above 0x7F.
class CLocaleScope {
 public:
  CLocaleScope() : locale_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
    if (locale_) previous_ = uselocale(locale_);
  }
  ~CLocaleScope() {
    if (locale_) {
      uselocale(previous_);
      freelocale(locale_);
    }
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t locale_;
  locale_t previous_ = LC_GLOBAL_LOCALE;
};

// Line end, indentation, optional "_override_", a name starting lower case, optional compound operator,
// "=". The control characters stand in the pattern as themselves.
constexpr const char* kAssignmentPattern =
    "[\r\n]+[\t ]*(_override_)?[a-z][a-zA-Z0-9_]*[\t ]*([-+*/%&|]|<<|>>|&&|[|]{2}|[*]{2})?=";

struct CompiledPattern {
  regex_t regex;
  bool ok = false;
  CompiledPattern() {
    CLocaleScope c;
    ok = regcomp(&regex, kAssignmentPattern, REG_EXTENDED) == 0;
  }
  ~CompiledPattern() {
    if (ok) regfree(&regex);
  }
};

const CompiledPattern& AssignmentPattern() {
  static const CompiledPattern pattern;
  return pattern;
}

}  // namespace

std::string_view RubyPreamble() { return "$SAFE = 2\n$CUR = '%0.2f'\n\n"; }

std::string_view RubyCodeFixes() {
  return "# Overrides some methods in the base class String.\n"
         "class String\n"
         "\talias orig_to_f to_f\n"
         "\talias orig_to_i to_i\n"
         "\talias string_format %\n"
         "\tdef to_f\n"
         "\t\tdelete(',').orig_to_f\n"
         "\tend\n"
         "\tdef to_i\n"
         "\t\tdelete(',').orig_to_i\n"
         "\tend\n"
         "\tdef %(arg)\n"
         "\t\tif (arg.kind_of?(Array) or index('f') == nil)\n"
         "\t\t\tstring_format(arg)\n"
         "\t\telse\n"
         "\t\t\tvalue = arg.to_f\n"
         "\t\t\tstring_format(value < 0.0 ? value - 0.00000001 : value + 0.00000001)\n"
         "\t\tend\n"
         "\tend\n"
         "\n"
         "end\n"
         "\n";
}

void TrimLeadingBlanks(std::string& text) { text.erase(0, text.find_first_not_of(kBlanks)); }

void TrimTrailingBlanks(std::string& text) {
  size_t last = text.find_last_not_of(kBlanks);
  text.erase(last == std::string::npos ? 0 : last + 1);
}

std::string EscapeRubyLiteral(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string BuildRubyFieldData(const FormDocument& doc) {
  std::string out(kRubyFieldDataMarker);
  out += '\n';
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    for (const auto& box : *doc.GetPageList(p)) {
      std::string value = EscapeRubyLiteral(box->data);
      // A company-identifier box without a value stands for its reference. The reference is escaped
      // too: one apostrophe in it would otherwise stop the whole script from compiling.
      if (value.empty() && box->kind == kKindCid) value = EscapeRubyLiteral(AsCid(box.get())->cidRef);
      out += box->ref;
      out += " = '";
      out += value;
      out += "'\n";
    }
  }
  out += '\n';
  return out;
}

std::string FitRubyCalculations(std::string calculations, bool hasCidBlock) {
  if (calculations.empty()) return calculations;
  if (hasCidBlock) {
    EraseFirst(calculations, kRubyFieldSeparatorLine);
    EraseFirst(calculations, kRubyRecordSeparatorLine);
    EraseFirst(calculations, kRubyRequireWin32Api);
    TrimLeadingBlanks(calculations);
    return calculations;
  }
  if (!Contains(calculations, kRubyRecordSeparatorLine))
    calculations = std::string(kRubyRecordSeparatorLine) + "\n\n" + calculations;
  if (!Contains(calculations, kRubyFieldSeparatorLine))
    calculations = std::string(kRubyFieldSeparatorLine) + "\n" + calculations;
  if (Contains(calculations, "Win32API.new") && !Contains(calculations, kRubyRequireWin32Api))
    calculations = std::string(kRubyRequireWin32Api) + "\n" + calculations;
  return calculations;
}

std::string BuildRubyScript(const FormDocument& doc, bool fullData) {
  const std::string fieldData = fullData ? BuildRubyFieldData(doc) : Section(kRubyFieldDataMarker, "");
  std::string cidBlock = BuildRubyCidBlock(doc);
  std::string calculations = FitRubyCalculations(doc.scripts.calculations, !cidBlock.empty());
  const std::string profileClasses =
      Section(kRubyProfileClassesMarker, fullData ? AllProfileClasses() : SelectProfileClasses(calculations));

  std::string script;
  script.reserve(RubyPreamble().size() + RubyCodeFixes().size() + profileClasses.size() + fieldData.size() +
                 cidBlock.size() + calculations.size() + 64);
  script += RubyPreamble();
  script += kRubyCodeFixesMarker;
  script += '\n';
  script += RubyCodeFixes();
  script += profileClasses;
  script += fieldData;
  script += kRubyCalculationsMarker;
  script += '\n';
  script += cidBlock;
  script += '\n';
  script += calculations;
  script += '\n';
  return script;
}

std::string ExtractRubyCalculations(FormDocument& doc, std::string_view script) {
  std::string text;
  text.reserve(script.size());
  for (char c : script)
    if (c != '\r') text += c;

  size_t marker = text.find(kRubyCalculationsMarker);
  if (marker == std::string::npos) {
    TrimTrailingBlanks(text);
    return text;
  }
  std::string result = text.substr(marker + kRubyCalculationsMarker.size());
  size_t end = result.find(kRubyEndCidMarker);
  if (end != std::string::npos) {
    std::string_view block(result.data(), end);
    size_t setting = block.find("$MAX_CID_CHECK");
    if (setting == std::string_view::npos) {
      doc.cidCheckSetting.clear();
    } else {
      size_t lineEnd = block.find('\n', setting);
      size_t equals = block.find('=', setting);
      if (lineEnd != std::string_view::npos) {
        if (equals < lineEnd) {
          doc.cidCheckSetting.assign(block.substr(setting, lineEnd + 1 - setting));
          TrimTrailingBlanks(doc.cidCheckSetting);
        } else {
          doc.cidCheckSetting.clear();
        }
      }
    }
    result.erase(0, end + kRubyEndCidMarker.size());
  }
  // Leading blanks go with or without a block: a build puts a line end before the calculations, and
  // keeping it would grow the calculations by blank lines on every save.
  TrimLeadingBlanks(result);
  TrimTrailingBlanks(result);
  return result;
}

void ClearCalculatedFlags(FormDocument& doc) { doc.ClearNameFlags(); }

bool MarkRubyCalculatedBoxes(FormDocument& doc, std::string_view script) {
  size_t calculations = script.find(kRubyCalculationsMarker);
  if (script.find(kRubyProfileClassesMarker) == std::string_view::npos ||
      calculations == std::string_view::npos)
    return false;
  const CompiledPattern& pattern = AssignmentPattern();
  if (!pattern.ok) return false;

  constexpr std::string_view kOverride = "_override_";
  constexpr std::string_view kOperatorChars = " \t-+*/%&<>|";
  CLocaleScope c;
  size_t from = calculations;
  while (from < script.size()) {
    regmatch_t match[1];
    // REG_STARTEND bounds the search by the view, so the text needs no terminator and may hold NULs.
    match[0].rm_so = static_cast<regoff_t>(from);
    match[0].rm_eo = static_cast<regoff_t>(script.size());
    if (regexec(&pattern.regex, script.data(), 1, match, REG_STARTEND) != 0) break;
    size_t start = static_cast<size_t>(match[0].rm_so);
    size_t matchEnd = static_cast<size_t>(match[0].rm_eo);
    while (start < matchEnd && kBlanks.find(script[start]) != std::string_view::npos) ++start;
    size_t stop = script.find('=', start);
    while (stop > start && kOperatorChars.find(script[stop - 1]) != std::string_view::npos) --stop;
    std::string_view name = script.substr(start, stop - start);
    bool overridden = name.substr(0, kOverride.size()) == kOverride;
    if (overridden) name.remove_prefix(kOverride.size());
    doc.SetNameFlags(std::string(name), true, overridden);
    // Resume at the name's last character: the next match needs a line end, so the rest of this
    // line is never taken for a second assignment.
    from = stop > start ? stop - 1 : matchEnd;
  }
  return true;
}

std::string BuildClipboardRubyScript(const FormDocument& doc) {
  std::string user = doc.scripts.calculations;
  size_t marker = user.find(kRubyCalculationsMarker);
  if (marker != std::string::npos) {
    user.erase(0, marker + kRubyCalculationsMarker.size());
  }
  // A calculations text without the marker is already the user's text (it is held that way after a
  // script was extracted); dropping it would lose the calculations on every copy.
  TrimLeadingBlanks(user);
  TrimTrailingBlanks(user);
  size_t end = user.find(kRubyEndCidMarker);
  if (end != std::string::npos) {
    user.erase(0, end + kRubyEndCidMarker.size());
    TrimLeadingBlanks(user);
    TrimTrailingBlanks(user);
  }
  if (user.empty()) return {};

  std::string out(RubyPreamble());
  out += kRubyCodeFixesMarker;
  out += '\n';
  out += RubyCodeFixes();
  out += Section(kRubyProfileClassesMarker, SelectProfileClasses(user));
  out += kRubyFieldDataMarker;
  out += '\n';
  out += kRubyCalculationsMarker;
  out += '\n';
  out += BuildRubyCidBlock(doc);
  out += user;
  return out;
}

}  // namespace quadrata
