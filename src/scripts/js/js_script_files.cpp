/*
 * Loads a form's JavaScript from disk and writes it back: import stores the file text as read
 * while a normalised copy refreshes the form, and export prepares the form and writes
 * BuildJsScript's output (fullData off) through WriteFileAtomically.
 */
#include "scripts/js/js_script_files.h"

#include "base/script_file_io.h"
#include "scripts/js/js_script.h"

namespace quadrata {

bool ImportJsCalculations(FormDocument& doc, const std::string& path) {
  std::string text;
  if (!ReadScriptFile(path, text) || text.empty()) return false;
  std::string copy = text;
  NormalizeJsScript(doc, copy);
  doc.SetJsScript(std::move(text));
  doc.MarkDirty();
  return true;
}

bool ExportJsScript(FormDocument& doc, const std::string& path) {
  if (doc.PageCount() == 0 || doc.JsScript().empty()) return false;
  PrepareForJsBuild(doc);
  return WriteFileAtomically(path, BuildJsScript(doc, false));
}

}  // namespace quadrata
