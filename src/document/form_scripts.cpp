#include "document/form_scripts.h"

#include "scripts/js/js_script.h"
#include "scripts/ruby/cid_blocks.h"
#include "scripts/ruby/ruby_script.h"

namespace quadrata {
namespace {

// Enough rounds for any calculations text: each round can only take lines out, never put new ones in.
constexpr int kMaxFittingRounds = 8;

// The Ruby script the next save stores, with doc.scripts.calculations set to what it carries. The
// calculations are taken from the stored script, which every change of the script goes through.
// Building and extracting again settles the text (the separator lines move between the block and
// the calculations), so that saving a saved form stores the same bytes again.
std::string RubyScriptForSave(FormDocument& doc) {
  if (!doc.RubyScript().empty()) doc.scripts.calculations = ExtractRubyCalculations(doc, doc.RubyScript());
  // A form that never had a script gets none until there is something to put in it.
  if (doc.RubyScript().empty() && doc.scripts.calculations.empty() && !doc.HasCidBoxes()) return {};
  PrepareForRubyBuild(doc);
  std::string script = BuildRubyScript(doc, false);
  for (int round = 0; round < kMaxFittingRounds; ++round) {
    std::string calculations = ExtractRubyCalculations(doc, script);
    if (calculations == doc.scripts.calculations) break;
    doc.scripts.calculations = std::move(calculations);
    script = BuildRubyScript(doc, false);
  }
  return script;
}

void MarkFromRubyScript(FormDocument& doc, const std::string& script) {
  ClearCalculatedFlags(doc);
  MarkRubyCalculatedBoxes(doc, script);
}

// A JavaScript form keeps its stored script normalised in memory. The boxes that the stored attribute
// block declares not calculated, although the calculations set them, come back as the calc-controlled
// list. Opening counts as a change only when the next save would store other bytes than the file holds.
bool NormalizeJavaScriptFormOnOpen(FormDocument& doc) {
  RebuildCalcControlledList(doc, doc.JsScript());
  NormalizeStoredJsScript(doc);
  PrepareForJsBuild(doc);
  return BuildJsScript(doc, false) != doc.scripts.jsInFile;
}

// The form file gets the built script; MarkScriptsStored normalises it again once it is stored.
void RegenerateJavaScriptFormOnSave(FormDocument& doc) {
  PrepareForJsBuild(doc);
  doc.SetJsScript(BuildJsScript(doc, false));
}

void RememberScriptsInFile(FormDocument& doc) {
  doc.scripts.rubyInFile = doc.RubyScript();
  doc.scripts.jsInFile = doc.JsScript();
  doc.scripts.rubyInFileKnown = doc.scripts.jsInFileKnown = true;
}

// Whether the save must store (or delete) a script, against what the file is known to hold. Once a
// script is handed over for storing, the file's copy is unknown until the save is confirmed.
bool NeedsStoring(const std::string& script, const std::string& inFile, bool& known) {
  bool changed = !known || script != inFile;
  if (changed) known = false;
  return changed;
}

}  // namespace

bool NormalizeScriptsOnOpen(FormDocument& doc) {
  RememberScriptsInFile(doc);
  if (IsJavaScriptForm(doc)) return NormalizeJavaScriptFormOnOpen(doc);
  std::string next = RubyScriptForSave(doc);
  MarkFromRubyScript(doc, next);
  bool changed = next != doc.RubyScript();
  doc.SetRubyScript(std::move(next));
  return changed;
}

ScriptSaveResult RegenerateScriptsOnSave(FormDocument& doc) {
  if (IsJavaScriptForm(doc)) {
    RegenerateJavaScriptFormOnSave(doc);
  } else {
    std::string next = RubyScriptForSave(doc);
    MarkFromRubyScript(doc, next);
    doc.SetRubyScript(std::move(next));
  }
  ScriptSaveResult result;
  result.rubyChanged = NeedsStoring(doc.RubyScript(), doc.scripts.rubyInFile, doc.scripts.rubyInFileKnown);
  result.rubyEmpty = result.rubyChanged && doc.RubyScript().empty();
  result.jsChanged = NeedsStoring(doc.JsScript(), doc.scripts.jsInFile, doc.scripts.jsInFileKnown);
  result.jsEmpty = result.jsChanged && doc.JsScript().empty();
  return result;
}

void MarkScriptsStored(FormDocument& doc) {
  RememberScriptsInFile(doc);
  NormalizeStoredJsScript(doc);
}

}  // namespace quadrata
