/*
 * Converts a Ruby form's calculations to a stored JavaScript script and builds the form's
 * JavaScript from it.
 */
#include "document/script_conversion.h"

#include "converter/ruby_to_js.h"
#include "scripts/js/js_script.h"

namespace quadrata {

bool ConvertRubyFormToJs(FormDocument& doc) {
  std::string converted;
  if (!ConvertRubyToJs(doc, converted)) return false;
  doc.SetJsScript(std::move(converted));
  RebuildCalcControlledList(doc, doc.JsScript());
  NormalizeStoredJsScript(doc);
  doc.MarkDirty();
  return true;
}

std::string BuildFormJsScript(FormDocument& doc, bool fullData) {
  // Converts only when JavaScript is missing and Ruby present; the build runs whether or not that
  // conversion succeeded.
  if (doc.JsScript().empty() && !doc.RubyScript().empty()) ConvertRubyFormToJs(doc);
  PrepareForJsBuild(doc);
  return BuildJsScript(doc, fullData);
}

}  // namespace quadrata
