/*
 * Produces the Ruby block that checks company-identifier (CID) boxes. PrepareForRubyBuild changes
 * the document first, applying the anchor rule and storing the default check setting when CID
 * boxes exist without one. BuildRubyCidBlock then only reads the document, visiting boxes in page
 * order and list order.
 */
#include "scripts/ruby/cid_blocks.h"

#include "scripts/ruby/ruby_script.h"

namespace quadrata {

void PrepareForRubyBuild(FormDocument& doc) {
  doc.ApplyAnchorRule();
  if (doc.HasCidBoxes() && doc.cidCheckSetting.empty()) doc.cidCheckSetting = kDefaultCidCheckSetting;
}

std::string BuildRubyCidBlock(const FormDocument& doc) {
  std::string lines;
  bool first = true;
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    for (const auto& box : *doc.GetPageList(p)) {
      const CID* cid = AsCid(box.get());
      if (!cid) continue;
      const std::string& name = cid->ref;
      // A CID variable the script never defined becomes '', so later code sees a string; a defined
      // one is printed back only when its box is visible.
      lines += "if (defined?(" + name + ")).nil? == true\n";
      if (first) {
        // The warning and the run counter live under the first box only: one message per run.
        lines += "\tif( box1_65535.to_i == $MAX_CID_CHECK - 1 )\n";
        lines += "\t\tmb = Win32API.new(\"user32\", \"MessageBox\", ['L', 'P', 'P', 'L'], 'L')\n";
        lines += "\t\tmb.Call(0, '";
        lines += kCidWarningText;
        lines += "', '";
        lines += kCidWarningTitle;
        lines += "', 40000)\n";
        lines += "\tend\n\n";
        // The counter lives in box1_65535 as text and wraps modulo $MAX_CID_CHECK; with the
        // default of 1 it always comes back as "0", which is the value the warning test above
        // looks for.
        lines += "\tbox1_65535 = ((box1_65535.to_i + 1) % $MAX_CID_CHECK).to_s\n";
        lines += "\tprint \"box1_65535\", box1_65535\n";
        first = false;
      }
      lines += "\t" + name + " = ''\n";
      if (cid->visible) lines += "else\n\tprint \"" + name + "\", " + name + "\n";
      lines += "end\n\n";
    }
  }
  // No CID box on any page, so no header, setting or require line is emitted either.
  if (lines.empty()) return {};
  std::string block;
  block.reserve(lines.size() + 160);
  block += kRubyFieldSeparatorLine;
  block += '\n';
  block += kRubyRecordSeparatorLine;
  block += '\n';
  // The document is const here, so an empty setting falls back only in the text.
  block += doc.cidCheckSetting.empty() ? std::string(kDefaultCidCheckSetting) : doc.cidCheckSetting;
  block += "\n";
  block += kRubyRequireWin32Api;
  block += "\n\n";
  block += lines;
  block += kRubyEndCidMarker;
  return block;
}

}  // namespace quadrata
