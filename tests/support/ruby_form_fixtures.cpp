/*
 * Builds small in-memory forms for the script tests and writes them out as form files. AddText,
 * AddBarcode and AddCid each create one box, set the given members, append it to the document, and
 * return it through the matching As* cast. WriteRubyFormFile zips a blank PDF, the form XML and
 * the Ruby script, each produced by the product's own writers. ExpectedRubyHead rebuilds the
 * script's fixed head from literal lines and a golden file.
 */
#include "support/ruby_form_fixtures.h"

#include "fixtures/minimal_pdf.h"
#include "formats/xml/form_xml_writer.h"
#include "scripts/ruby/ruby_script.h"
#include "support/temp_folder.h"
#include "support/zip_fixtures.h"

namespace quadrata::test {

Text* AddText(FormDocument& doc, int32_t page, const std::string& name, const std::string& data, bool visible,
              bool editable) {
  auto box = std::make_unique<Text>();
  box->ref = name;
  box->data = data;
  box->visible = visible;
  box->editable = editable;
  return AsText(doc.AppendBox(page, std::move(box)));
}

Barcode* AddBarcode(FormDocument& doc, int32_t page, const std::string& name, const std::string& data) {
  auto box = std::make_unique<Barcode>();
  box->ref = name;
  box->data = data;
  return AsBarcode(doc.AppendBox(page, std::move(box)));
}

CID* AddCid(FormDocument& doc, int32_t page, const std::string& name, bool visible, const std::string& cidRef,
            const std::string& data) {
  auto box = std::make_unique<CID>();
  box->ref = name;
  box->visible = visible;
  box->cidRef = cidRef;
  box->data = data;
  return AsCid(doc.AppendBox(page, std::move(box)));
}

bool WriteRubyFormFile(const std::string& path, FormDocument& form) {
  // Order matters: the script is built from the form as the caller left it, before ApplyAnchorRule
  // may change the form, and the XML is built after.
  std::string script = BuildRubyScript(form, false);
  form.ApplyAnchorRule();
  std::string xml = BuildFormXml(form);
  // One 612 × 792 pt (US letter) page per form page, e.g. PageCount 3 gives three pairs.
  std::vector<std::pair<double, double>> pages(static_cast<size_t>(form.PageCount()), {612, 792});
  // Each member is deflated with no password, using MakeZip's defaults.
  return MakeZip(path, {{"doc.pdf", fixtures::MakeMinimalPdf(pages)}, {"doc.xml", xml}, {"doc.rb", script}});
}

std::string ExpectedRubyHead() {
  // The literal lines come first and the golden file follows, so editing either changes the
  // expected head for every test that compares against it.
  return "$SAFE = 2\n"
         "$CUR = '%0.2f'\n"
         "\n"
         "# ***** Code Fixes *****\n" +
         TestData("ruby_code_fixes.rb");
}

}  // namespace quadrata::test
