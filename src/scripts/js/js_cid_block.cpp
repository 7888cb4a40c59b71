/*
 * Builds a JavaScript region that, for each company-identifier box in page order, sets its
 * variable to an empty string when undefined or null, and stores a visible box's defined value
 * back. The first box also carries a warning shown when the stored counter reaches MAX_CID_CHECK -
 * 1. InsertJsCidBlock places the region after the calculations landmark's line.
 */
#include "scripts/js/js_cid_block.h"

#include "scripts/js/js_script.h"
#include "scripts/ruby/cid_blocks.h"

namespace quadrata {

std::string BuildJsCidBlock(const FormDocument& doc) {
  std::string lines;
  bool first = true;
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    for (const auto& box : *doc.GetPageList(p)) {
      const CID* cid = AsCid(box.get());
      if (!cid) continue;
      const std::string& name = cid->ref;
      lines += "\t\t\tif ((typeof " + name + " == 'undefined' || " + name + " == null)) {\n";
      if (first) {
        // One warning per run, under the first box; the counter is stored back as it was read.
        lines += "\t\t\t\tif( box1_65535.to_i() == MAX_CID_CHECK - 1 ) {\n";
        lines += "\t\t\t\t\tRIVarad.Utilities.MessageBox(formInstanceId, '";
        lines += kCidWarningText;
        lines += "', '";
        lines += kCidWarningTitle;
        lines += "', 48);\n";
        lines += "\t\t\t\t}\n\n";
        lines += "\t\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"box1_65535\", box1_65535);\n";
        first = false;
      }
      lines += "\t\t\t\t" + name + " = ''\n";
      lines += "\t\t\t}\n";
      // An invisible box is only defaulted; its value is not written back.
      if (cid->visible) {
        lines += "\t\t\telse {\n";
        lines += "\t\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"" + name + "\", " + name + ");\n";
        lines += "\t\t\t}\n";
      }
    }
  }
  // No company-identifier box was found, so the caller inserts nothing.
  if (lines.empty()) return {};
  std::string block;
  block.reserve(lines.size() + 200);
  block += "\t\t\t";
  block += kJsCidRegionStart;
  block += "\r\n\t\t\tvar MAX_CID_CHECK = 1;\n";
  block += lines;
  block += "\t\t\t";
  block += kJsEndCidMarker;
  block += "\n\t\t\t";
  block += kJsCidRegionEnd;
  block += "\r\n";
  return block;
}

void InsertJsCidBlock(const FormDocument& doc, std::string& script) {
  size_t landmark = script.find(kJsCalculationsLandmark);
  if (landmark == std::string::npos) return;
  std::string block = BuildJsCidBlock(doc);
  if (block.empty()) return;
  // StartOfNextLine appends CRLF when the landmark's line is the script's last and lacks an LF, so
  // the region starts on a line of its own.
  script.insert(StartOfNextLine(script, landmark + kJsCalculationsLandmark.size()), block);
}

}  // namespace quadrata
