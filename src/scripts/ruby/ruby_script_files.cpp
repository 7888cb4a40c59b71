/*
 * Moves Ruby scripts between disk and the form. An import stores the whole file as the form's
 * script and keeps its calculations section as the form's calculations: the part from the
 * calculations marker on, with any company-identifier block cut out. An export writes the stored
 * script unchanged.
 */
#include "scripts/ruby/ruby_script_files.h"

#include "base/script_file_io.h"
#include "base/trace.h"
#include "scripts/ruby/ruby_script.h"

namespace quadrata {

bool ImportRubyCalculations(FormDocument& doc, const std::string& path) {
  std::string text;
  if (!ReadScriptFile(path, text) || text.empty()) return false;

  doc.SetRubyScript(text);
  // A file without the calculations marker leaves the calculations as the marker line alone.
  std::string calculations = std::string(kRubyCalculationsMarker) + "\n";
  size_t marker = text.find(kRubyCalculationsMarker);
  if (marker != std::string::npos) {
    calculations = text.substr(marker);
    size_t end = text.find(kRubyEndCidMarker);
    if (end != std::string::npos) {
      std::string rest = text.substr(end + kRubyEndCidMarker.size());
      TrimLeadingBlanks(rest);
      calculations = std::string(kRubyCalculationsMarker) + "\n" + rest;
    }
    TrimTrailingBlanks(calculations);
  }
  doc.scripts.calculations = calculations;
  Trace(calculations + "\n");
  doc.MarkDirty();
  return true;
}

bool ExportRubyScript(const FormDocument& doc, const std::string& path) {
  if (doc.PageCount() == 0) return false;
  return WriteFileAtomically(path, doc.RubyScript());
}

}  // namespace quadrata
