/*
 * Moves a form's script out to a calculation editor's workspace and back in. The whole script is
 * built in the form's own language and written under a name taken from the form's file name.
 * Later, a saved .js or .rb file is read back into the form.
 */
#include "document/calc_editor_scripts.h"

#include "base/script_file_io.h"
#include "document/form_scripts.h"
#include "runners/calc_workspace.h"
#include "scripts/js/js_script.h"
#include "scripts/ruby/cid_blocks.h"
#include "scripts/ruby/ruby_script.h"

namespace quadrata {

namespace {

bool EndsWith(const std::string& text, const char* tail) {
  const std::string end(tail);
  // False when the tail is longer than the text; for example, "js" does not end with ".js".
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool WriteCalcEditorWorkspace(FormDocument& doc, const std::string& folder, std::string& scriptPath) {
  // Any form that is not a JavaScript form is treated as Ruby.
  const bool ruby = !IsJavaScriptForm(doc);
  std::string script;
  if (ruby) {
    PrepareForRubyBuild(doc);
    script = BuildRubyScript(doc, true);
  } else {
    PrepareForJsBuild(doc);
    script = BuildJsScript(doc, true);
  }
  const size_t dot = doc.fileName.rfind('.');
  // Drops the last extension, so "tax.form" gives "tax". A name with no dot, or with its only dot
  // first as in ".form", is kept whole.
  const std::string baseName =
      dot == std::string::npos || dot == 0 ? doc.fileName : doc.fileName.substr(0, dot);
  return WriteCalcWorkspace(folder, baseName, ruby, script, scriptPath);
}

EditedScript TakeBackEditedScript(FormDocument& doc, const std::string& path) {
  const bool js = EndsWith(path, ".js");
  if (!js && !EndsWith(path, ".rb")) return EditedScript::NotAScript;
  std::string text;
  if (!ReadScriptFile(path, text)) return EditedScript::Unreadable;
  // Taking an empty JavaScript file would even turn the form into a Ruby form.
  if (text.empty()) return EditedScript::Empty;
  if (js) {
    NormalizeJsScript(doc, text);
    doc.SetJsScript(std::move(text));
  } else {
    // The calculations are taken out of the text before the text is moved into the form.
    doc.scripts.calculations = ExtractRubyCalculations(doc, text);
    doc.SetRubyScript(std::move(text));
  }
  doc.MarkDirty();
  return EditedScript::Taken;
}

}  // namespace quadrata
